// An element: namespace, prefix and local name, and its attribute list.
// Made by the element factory (element_factory.h), which picks the class
// for its name. Selectors match it directly: it is their SelectorElement.
#ifndef PLATFORM_RENDERER_DOM_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_ELEMENT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/attribute.h"
#include "platform/renderer/dom/node.h"
#include "platform/renderer/dom/selectors/selector_element.h"

namespace velto::renderer::dom {

class Attr;
class DomStringMap;
class DomTokenList;
class NamedNodeMap;

class Element : public Node, public SelectorElement {
 public:
  Atom namespace_uri() const { return namespace_uri_; }
  Atom prefix() const { return prefix_; }
  Atom local_name() const { return local_name_; }
  bool IsHtmlElement() const;
  // An element in the HTML namespace with this local name.
  bool HasHtmlName(Atom local_name) const {
    return local_name_ == local_name && IsHtmlElement();
  }
  std::u16string QualifiedName() const;
  // The qualified name, upper-cased for an HTML element of an HTML
  // document.
  std::u16string TagName() const;

  // The attribute list, in order.
  const std::vector<Attribute>& attributes() const { return attributes_; }
  // "Get an attribute value": null when there is none.
  const std::u16string* GetAttributeValue(Atom local_name,
                                          Atom namespace_uri = Atom()) const;
  const Attribute* FindAttribute(const Attr& attr) const;

  // The interface methods. Qualified names are lower-cased for an HTML
  // element of an HTML document, as the standard says.
  std::optional<std::u16string> GetAttribute(
      std::u16string_view qualified_name) const;
  std::optional<std::u16string> GetAttributeNs(
      std::u16string_view namespace_uri,
      std::u16string_view local_name) const;
  DomException SetAttribute(std::u16string_view qualified_name,
                            std::u16string value);
  DomException SetAttributeNs(std::u16string_view namespace_uri,
                              std::u16string_view qualified_name,
                              std::u16string value);
  void RemoveAttribute(std::u16string_view qualified_name);
  void RemoveAttributeNs(std::u16string_view namespace_uri,
                         std::u16string_view local_name);
  DomResult<bool> ToggleAttribute(std::u16string_view qualified_name,
                                  std::optional<bool> force);
  bool HasAttribute(std::u16string_view qualified_name) const;
  bool HasAttributeNs(std::u16string_view namespace_uri,
                      std::u16string_view local_name) const;
  bool HasAttributes() const { return !attributes_.empty(); }
  std::vector<std::u16string> GetAttributeNames() const;
  CefRefPtr<Attr> GetAttributeNode(std::u16string_view qualified_name);
  CefRefPtr<Attr> GetAttributeNodeNs(std::u16string_view namespace_uri,
                                     std::u16string_view local_name);
  // "Set an attribute": InUseAttributeError when |attr| is another
  // element's. Gives the attribute it replaced, or null.
  DomResult<CefRefPtr<Attr>> SetAttributeNode(CefRefPtr<Attr> attr);
  // NotFoundError when |attr| is not one of this element's.
  DomResult<CefRefPtr<Attr>> RemoveAttributeNode(Attr& attr);
  // The Attr node of the |index|th attribute, made if it was not.
  CefRefPtr<Attr> AttrAt(size_t index);

  // "Set an attribute value" (reflection, the parser's callers).
  void SetAttributeValue(Atom local_name,
                         std::u16string value,
                         Atom prefix = Atom(),
                         Atom namespace_uri = Atom());
  // "Remove an attribute by namespace and local name".
  void RemoveAttributeValue(Atom local_name, Atom namespace_uri = Atom());
  // "Change an attribute" through its Attr node.
  void ChangeAttribute(const Attr& attr, const std::u16string& value);
  void ReserveAttributes(size_t count);
  // The attributes of a new element (the parser's, a clone's), appended
  // before it is in any tree, where nothing can observe them.
  void AppendAttributeToNewElement(Atom namespace_uri,
                                   Atom prefix,
                                   Atom local_name,
                                   std::u16string value);

  // The id and class fast paths.
  const std::u16string* Id() const;
  // The class attribute's tokens, parsed when it changes.
  const std::vector<std::u16string>& class_names() const {
    return class_names_;
  }
  bool HasClass(std::u16string_view name) const;

  // Side objects, the same while anything holds them.
  CefRefPtr<DomTokenList> ClassList();
  CefRefPtr<DomStringMap> Dataset();
  CefRefPtr<NamedNodeMap> AttributeMap();

  // insertAdjacentElement / insertAdjacentText: SyntaxError for a position
  // other than beforebegin, afterbegin, beforeend and afterend (ASCII case
  // insensitive). Gives the inserted element, or null when there was no
  // parent to insert into.
  DomResult<Element*> InsertAdjacentElement(std::u16string_view where,
                                            CefRefPtr<Element> element);
  DomException InsertAdjacentText(std::u16string_view where,
                                  std::u16string data);
  // The standard's "insert adjacent" for a node.
  DomResult<Node*> InsertAdjacent(std::u16string_view where,
                                  CefRefPtr<Node> node);

  // The hooks of the element's own class: its "cloning steps", "adopting
  // steps" and "attribute change steps".
  virtual void CloningSteps(Element& copy, bool subtree) const {}
  virtual void AdoptingSteps(Document& old_document) {}
  virtual void AttributeChanged(Atom local_name,
                                Atom namespace_uri,
                                const std::u16string* old_value,
                                const std::u16string* value) {}

  // A child was inserted or removed (before the observers hear of it):
  // the element's own class keeps what it derives from its children.
  virtual void ChildrenChanged() {}

  // Node methods:
  std::u16string NodeName() const override { return TagName(); }

  // SelectorElement methods:
  std::u16string_view LocalName() const override { return local_name_.view(); }
  std::u16string_view NamespaceUri() const override {
    return namespace_uri_.view();
  }
  std::u16string_view SelectorId() const override;
  size_t ClassCount() const override { return class_names_.size(); }
  std::u16string_view ClassAt(size_t index) const override {
    return class_names_[index];
  }
  size_t AttributeCount() const override { return attributes_.size(); }
  SelectorAttribute AttributeAt(size_t index) const override;
  const SelectorElement* SelectorParent() const override {
    return ParentElement();
  }
  const SelectorElement* SelectorPreviousSibling() const override {
    return PreviousElementSibling();
  }
  const SelectorElement* SelectorNextSibling() const override {
    return NextElementSibling();
  }
  const SelectorElement* SelectorFirstChild() const override {
    return FirstElementChild();
  }
  bool IsRoot() const override;
  bool IsEmpty() const override;
  // Form controls' states from their live state (form_control_state.h).
  bool HasState(ElementState state) const override;

  // An element of no particular class (outside the HTML namespace, or an
  // HTML name the factory has no class for).
  static CefRefPtr<Element> Create(Document& document,
                                   Atom namespace_uri,
                                   Atom prefix,
                                   Atom local_name);

 protected:
  Element(Document* document, Atom namespace_uri, Atom prefix, Atom local_name);
  ~Element() override;

 private:
  // Whether qualified names given to the interface methods are lower-cased.
  bool LowercasesNames() const;
  Attribute* FindByQualifiedName(std::u16string_view qualified_name);
  const Attribute* FindByQualifiedName(
      std::u16string_view qualified_name) const;
  // "Handle attribute changes": the element's bookkeeping, then the hooks.
  void HandleAttributeChanges(Atom local_name,
                              Atom namespace_uri,
                              const std::u16string* old_value,
                              const std::u16string* value);
  void UpdateBookkeeping(Atom local_name,
                         Atom namespace_uri,
                         const std::u16string* old_value,
                         const std::u16string* value);
  void AppendAttribute(Attribute attribute);
  void RemoveAttributeAt(size_t index);
  CefRefPtr<Attr> EnsureAttr(Attribute& attribute);

  const Atom namespace_uri_;
  const Atom prefix_;
  const Atom local_name_;
  std::vector<Attribute> attributes_;
  std::vector<std::u16string> class_names_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ELEMENT_H_
