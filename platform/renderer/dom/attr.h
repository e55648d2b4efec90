// An Attr node: made on demand for an attribute of an element
// (getAttributeNode, attributes), or by createAttribute. While it belongs
// to an element its value is the element's entry; the element holds it and
// it points back.
#ifndef PLATFORM_RENDERER_DOM_ATTR_H_
#define PLATFORM_RENDERER_DOM_ATTR_H_

#include <string>

#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

class Attr : public Node {
 public:
  static CefRefPtr<Attr> Create(Document& document,
                                Atom namespace_uri,
                                Atom prefix,
                                Atom local_name,
                                std::u16string value);

  Atom namespace_uri() const { return namespace_uri_; }
  Atom prefix() const { return prefix_; }
  Atom local_name() const { return local_name_; }
  std::u16string QualifiedName() const;
  Element* owner_element() const { return owner_element_; }

  std::u16string Value() const;
  // "Set an existing attribute value".
  void SetValue(std::u16string value);

  // Node methods:
  std::u16string NodeName() const override { return QualifiedName(); }

 private:
  friend class Element;

  Attr(Document* document,
       Atom namespace_uri,
       Atom prefix,
       Atom local_name,
       std::u16string value);

  const Atom namespace_uri_;
  const Atom prefix_;
  const Atom local_name_;
  // The value while no element has this attribute.
  std::u16string value_;
  Element* owner_element_ = nullptr;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ATTR_H_
