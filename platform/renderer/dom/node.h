// A node of a document's tree (the DOM Standard's Node), without layout.
// Render thread only. A parent holds a reference to each child; a child
// points at its parent. A node keeps its node document alive; the document
// keeps only its own tree (document.h says how the two are counted). Every
// node is an EventTarget whose parent, for events, is its tree parent.
#ifndef PLATFORM_RENDERER_DOM_NODE_H_
#define PLATFORM_RENDERER_DOM_NODE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/dom/events/event_target.h"

namespace velto::renderer::dom {

class ChildNodeList;
class Document;
class Element;
class HtmlCollection;
struct NodeRareData;

class Node : public EventTarget {
 public:
  // nodeType's values.
  enum class Type : uint8_t {
    kElement = 1,
    kAttribute = 2,
    kText = 3,
    kCdataSection = 4,
    kProcessingInstruction = 7,
    kComment = 8,
    kDocument = 9,
    kDocumentType = 10,
    kDocumentFragment = 11,
  };

  // compareDocumentPosition's bits.
  static constexpr uint16_t kDocumentPositionDisconnected = 0x01;
  static constexpr uint16_t kDocumentPositionPreceding = 0x02;
  static constexpr uint16_t kDocumentPositionFollowing = 0x04;
  static constexpr uint16_t kDocumentPositionContains = 0x08;
  static constexpr uint16_t kDocumentPositionContainedBy = 0x10;
  static constexpr uint16_t kDocumentPositionImplementationSpecific = 0x20;

  Type type() const { return type_; }
  bool IsElement() const { return type_ == Type::kElement; }
  bool IsAttr() const { return type_ == Type::kAttribute; }
  // Text and CDATASection, as the standard's "Text node" means both.
  bool IsText() const {
    return type_ == Type::kText || type_ == Type::kCdataSection;
  }
  bool IsCharacterData() const {
    return IsText() || type_ == Type::kComment ||
           type_ == Type::kProcessingInstruction;
  }
  bool IsComment() const { return type_ == Type::kComment; }
  bool IsDocument() const { return type_ == Type::kDocument; }
  bool IsDocumentType() const { return type_ == Type::kDocumentType; }
  bool IsDocumentFragment() const { return type_ == Type::kDocumentFragment; }

  virtual std::u16string NodeName() const = 0;

  // The node document; a document is its own.
  Document& document() const { return *document_; }

  Node* parent() const { return parent_; }
  Element* ParentElement() const;
  Node* first_child() const { return first_child_; }
  Node* last_child() const { return last_child_; }
  Node* next_sibling() const { return next_sibling_; }
  Node* previous_sibling() const { return previous_sibling_; }
  bool HasChildren() const { return first_child_ != nullptr; }
  size_t child_count() const { return child_count_; }
  // The position among the parent's children.
  size_t Index() const;

  // The element-only accessors.
  Element* FirstElementChild() const;
  Element* LastElementChild() const;
  Element* PreviousElementSibling() const;
  Element* NextElementSibling() const;
  size_t ChildElementCount() const;

  // The root: the topmost inclusive ancestor.
  Node& Root() const;
  // Whether the root is a document (kept up to date by insert and remove).
  bool IsConnected() const { return connected_; }
  bool IsInclusiveAncestorOf(const Node& other) const;
  // Ancestors reached through a template's contents to its template too.
  bool IsHostIncludingInclusiveAncestorOf(const Node& other) const;
  uint16_t CompareDocumentPosition(const Node& other) const;
  bool IsEqualNode(const Node* other) const;
  bool IsSameNode(const Node* other) const { return other == this; }

  // Null for documents and doctypes.
  std::optional<std::u16string> TextContent() const;
  void SetTextContent(std::u16string_view text);
  std::optional<std::u16string> NodeValue() const;
  void SetNodeValue(std::u16string_view value);
  // The concatenated data of the Text descendants, in tree order.
  std::u16string DescendantTextContent() const;
  // Text children only.
  std::u16string ChildTextContent() const;
  void Normalize();

  // The live childNodes list; the same object while anything holds it.
  CefRefPtr<ChildNodeList> ChildNodes();
  // The live children collection (elements, documents and fragments).
  CefRefPtr<HtmlCollection> Children();

  // The interface methods over the tree algorithms (tree_mutation.h).
  DomResult<CefRefPtr<Node>> InsertBefore(CefRefPtr<Node> node, Node* child);
  DomResult<CefRefPtr<Node>> AppendChild(CefRefPtr<Node> node);
  DomResult<CefRefPtr<Node>> ReplaceChild(CefRefPtr<Node> node, Node& child);
  DomResult<CefRefPtr<Node>> RemoveChild(Node& child);
  // The standard throws only for a shadow root, which there are none of.
  CefRefPtr<Node> CloneNode(bool deep);

  // WrapperGroupChanged() for this node and the side objects script
  // reached through it (childNodes, children, classList, dataset,
  // attributes), which belong to its group.
  void NodeWrapperGroupChanged();

  // EventTarget methods:
  EventTarget* GetTheParent(const Event& event) override;
  bool IsNode() const override { return true; }
  bool DefaultPassiveValue(std::u16string_view type) const override;

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

  // The nodes alive on this thread, documents included: what tests count
  // to prove that trees are freed.
  static size_t LiveCount();

 protected:
  Node(Document* document, Type type);
  ~Node() override;

  // Moves what this node alone owns (children, a template's contents) to
  // |out| with their references, for a destruction without recursion.
  virtual void GiveUpOwnedNodes(std::vector<Node*>* out);

  NodeRareData& EnsureRareData();
  NodeRareData* rare_data() const { return rare_data_.get(); }

 private:
  friend class NodeTree;
  // The side objects clear their pointers in the rare data as they go.
  friend class ChildNodeList;
  friend class DomStringMap;
  friend class CssStyleDeclaration;
  friend class DomTokenList;
  friend class HtmlCollection;
  friend class NamedNodeMap;

  void SetDocument(Document* document);
  void ReleaseChildrenIteratively();

  Document* document_;
  Node* parent_ = nullptr;
  Node* first_child_ = nullptr;
  Node* last_child_ = nullptr;
  Node* next_sibling_ = nullptr;
  Node* previous_sibling_ = nullptr;
  uint32_t child_count_ = 0;
  const Type type_;
  bool connected_ = false;
  std::unique_ptr<NodeRareData> rare_data_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_H_
