/*
 * Implements the node tree: ownership, links, comparison, text content and the entry points for
 * tree changes. Children form a doubly linked list, and the parent owns one counted reference to
 * each child, taken in NodeTree::LinkBefore and handed on in Unlink or in teardown; parent and
 * sibling pointers own nothing. The public mutators forward to the tree mutation functions, while
 * NodeTree at the end changes just links and counts. Side objects such as child lists hang off
 * rare data that is created on first need.
 */
#include "platform/renderer/dom/node.h"

#include <utility>

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/child_node_list.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_string_map.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/named_node_map.h"
#include "platform/renderer/dom/node_clone.h"
#include "platform/renderer/dom/node_rare_data.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/node_tree.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

namespace {

// Counts nodes per thread: the constructor raises it and the destructor lowers it. The figure
// holds as long as a node is destroyed on the thread that made it.
thread_local size_t g_live_nodes = 0;

}  // namespace

size_t Node::LiveCount() {
  return g_live_nodes;
}

Node::Node(Document* document, Type type)
    : document_(document),
      type_(type),
      // A document is its own root.
      connected_(type == Type::kDocument) {
  ++g_live_nodes;
  // A node other than a document counts as one reference on its document, so |document| must not
  // be null for it. A document takes none on itself.
  if (type != Type::kDocument) {
    document_->AddNodeReference();
  }
}

Node::~Node() {
  if (first_child_) {
    ReleaseChildrenIteratively();
  }
  --g_live_nodes;
  // Given back last, after the children are gone, to match the reference taken in the constructor
  // or in SetDocument.
  if (type_ != Type::kDocument) {
    document_->ReleaseNodeReference();
  }
}

// Moves this one node to another document; its children are not touched, so a caller moving a
// subtree must visit them too. |document| must not be null.
void Node::SetDocument(Document* document) {
  if (document == document_) {
    return;
  }
  document->AddNodeReference();
  // The new document is already referenced and stored before the old one is released, so whatever
  // that release sets off sees this node in its new document.
  std::exchange(document_, document)->ReleaseNodeReference();
}

// No count changes here: whoever receives |out| must release each node in it once.
void Node::GiveUpOwnedNodes(std::vector<Node*>* out) {
  // The references move to |out|; the links go.
  for (Node* child = first_child_; child;) {
    // Read before the links are cleared, or the walk would stop after the first child.
    Node* next = child->next_sibling_;
    child->parent_ = nullptr;
    child->previous_sibling_ = nullptr;
    child->next_sibling_ = nullptr;
    out->push_back(child);
    child = next;
  }
  first_child_ = nullptr;
  last_child_ = nullptr;
  child_count_ = 0;
}

void Node::ReleaseChildrenIteratively() {
  // A child that only this node holds gives up its own children before it
  // goes, so no destructor ever recurses into a subtree: a tree of any
  // depth is freed in constant stack.
  std::vector<Node*> pending;
  GiveUpOwnedNodes(&pending);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    // For a chain A > B > C, destroying A queues B; B, held by nothing else, queues C and is then
    // freed childless, and C follows. A node that is also held elsewhere keeps its children and
    // lives on as the root of its own tree.
    if (node->HasOneRef()) {
      node->GiveUpOwnedNodes(&pending);
    }
    node->Release();
  }
}

NodeRareData& Node::EnsureRareData() {
  if (!rare_data_) {
    rare_data_ = std::make_unique<NodeRareData>();
  }
  return *rare_data_;
}

// Null for a root and also where the parent is a document or a fragment.
Element* Node::ParentElement() const {
  return parent_ && parent_->IsElement() ? static_cast<Element*>(parent_)
                                         : nullptr;
}

// Counts the siblings before this node, so the first child has index 0 and the cost grows with the
// position. A node without a parent also gives 0.
size_t Node::Index() const {
  size_t index = 0;
  for (Node* sibling = previous_sibling_; sibling;
       sibling = sibling->previous_sibling_) {
    ++index;
  }
  return index;
}

Element* Node::FirstElementChild() const {
  for (Node* child = first_child_; child; child = child->next_sibling_) {
    if (child->IsElement()) {
      return static_cast<Element*>(child);
    }
  }
  return nullptr;
}

Element* Node::LastElementChild() const {
  for (Node* child = last_child_; child; child = child->previous_sibling_) {
    if (child->IsElement()) {
      return static_cast<Element*>(child);
    }
  }
  return nullptr;
}

Element* Node::PreviousElementSibling() const {
  for (Node* sibling = previous_sibling_; sibling;
       sibling = sibling->previous_sibling_) {
    if (sibling->IsElement()) {
      return static_cast<Element*>(sibling);
    }
  }
  return nullptr;
}

Element* Node::NextElementSibling() const {
  for (Node* sibling = next_sibling_; sibling;
       sibling = sibling->next_sibling_) {
    if (sibling->IsElement()) {
      return static_cast<Element*>(sibling);
    }
  }
  return nullptr;
}

size_t Node::ChildElementCount() const {
  size_t count = 0;
  for (Node* child = first_child_; child; child = child->next_sibling_) {
    count += child->IsElement() ? 1 : 0;
  }
  return count;
}

Node& Node::Root() const {
  const Node* node = this;
  while (node->parent_) {
    node = node->parent_;
  }
  return const_cast<Node&>(*node);
}

// Climbs from |other|, which costs the depth of |other| rather than the size of this subtree. A
// node counts as its own ancestor.
bool Node::IsInclusiveAncestorOf(const Node& other) const {
  for (const Node* node = &other; node; node = node->parent_) {
    if (node == this) {
      return true;
    }
  }
  return false;
}

// Like IsInclusiveAncestorOf, but on reaching a fragment without a parent the climb goes on at the
// fragment's host. A fragment with a null host ends it.
bool Node::IsHostIncludingInclusiveAncestorOf(const Node& other) const {
  for (const Node* node = &other; node;) {
    if (node == this) {
      return true;
    }
    if (node->parent_) {
      node = node->parent_;
    } else if (node->IsDocumentFragment()) {
      node = static_cast<const DocumentFragment*>(node)->host();
    } else {
      node = nullptr;
    }
  }
  return false;
}

namespace {

// Whether |a| precedes |b| in tree order; both share a root and neither
// is an inclusive ancestor of the other.
bool Precedes(const Node& a, const Node& b) {
  // Each chain runs from the node up to the root, so reading both backwards starts at the shared
  // root. With a under p and b under q, where p and q are children of the root, the roots match
  // and p and q are the pair to compare.
  std::vector<const Node*> a_chain;
  std::vector<const Node*> b_chain;
  for (const Node* node = &a; node; node = node->parent()) {
    a_chain.push_back(node);
  }
  for (const Node* node = &b; node; node = node->parent()) {
    b_chain.push_back(node);
  }
  // Walk down from the root to the first place the chains differ.
  auto ai = a_chain.rbegin();
  auto bi = b_chain.rbegin();
  while (*ai == *bi) {
    ++ai;
    ++bi;
  }
  // *ai and *bi are siblings.
  for (const Node* sibling = (*ai)->next_sibling(); sibling;
       sibling = sibling->next_sibling()) {
    if (sibling == *bi) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The answer describes where |other| lies as seen from this node, which is why node1 is |other|
// and node2 is this.
uint16_t Node::CompareDocumentPosition(const Node& other) const {
  if (this == &other) {
    return 0;
  }
  const Node* node1 = &other;
  const Node* node2 = this;
  const Attr* attr1 = nullptr;
  const Attr* attr2 = nullptr;
  if (node1->IsAttr()) {
    attr1 = static_cast<const Attr*>(node1);
    // From here on an attribute is represented by its owner element, while attr1 and attr2
    // remember that it was an attribute.
    node1 = attr1->owner_element();
  }
  if (node2->IsAttr()) {
    attr2 = static_cast<const Attr*>(node2);
    node2 = attr2->owner_element();
    if (attr1 && node1 && node2 == node1) {
      // Two attributes of one element are ordered by the element's attribute list: if |other| is
      // met first, it precedes.
      for (const Attribute& attribute :
           static_cast<const Element*>(node2)->attributes()) {
        if (attribute.node.get() == attr1) {
          return kDocumentPositionImplementationSpecific |
                 kDocumentPositionPreceding;
        }
        if (attribute.node.get() == attr2) {
          return kDocumentPositionImplementationSpecific |
                 kDocumentPositionFollowing;
        }
      }
    }
  }
  // An attribute without an owner has left a null here and counts as disconnected. The null tests
  // must come before the calls to Root().
  if (!node1 || !node2 || &node1->Root() != &node2->Root()) {
    // Consistent for a pair: by address.
    return kDocumentPositionDisconnected |
           kDocumentPositionImplementationSpecific |
           (node1 < node2 ? kDocumentPositionPreceding
                          : kDocumentPositionFollowing);
  }
  if ((node1 != node2 && node1->IsInclusiveAncestorOf(*node2) && !attr1) ||
      (node1 == node2 && attr2)) {
    return kDocumentPositionContains | kDocumentPositionPreceding;
  }
  if ((node1 != node2 && node2->IsInclusiveAncestorOf(*node1) && !attr2) ||
      (node1 == node2 && attr1)) {
    return kDocumentPositionContainedBy | kDocumentPositionFollowing;
  }
  return Precedes(*node1, *node2) ? kDocumentPositionPreceding
                                  : kDocumentPositionFollowing;
}

namespace {

// Order does not matter and prefixes are not compared. Equal sizes plus a match in |b| for each
// attribute of |a| suffice, given that an element holds one attribute per namespace and local
// name.
bool SameAttributes(const Element& a, const Element& b) {
  if (a.attributes().size() != b.attributes().size()) {
    return false;
  }
  for (const Attribute& attribute : a.attributes()) {
    const std::u16string* other =
        b.GetAttributeValue(attribute.local_name, attribute.namespace_uri);
    if (!other || *other != attribute.value) {
      return false;
    }
  }
  return true;
}

// The node's own fields, without its children.
bool EqualWithoutChildren(const Node& a, const Node& b) {
  // Child counts are compared here, although the children are not, because the walk in IsEqualNode
  // relies on them.
  if (a.type() != b.type() || a.child_count() != b.child_count()) {
    return false;
  }
  switch (a.type()) {
    case Node::Type::kDocumentType: {
      const auto& x = static_cast<const DocumentType&>(a);
      const auto& y = static_cast<const DocumentType&>(b);
      return x.name() == y.name() && x.public_id() == y.public_id() &&
             x.system_id() == y.system_id();
    }
    case Node::Type::kElement: {
      const auto& x = static_cast<const Element&>(a);
      const auto& y = static_cast<const Element&>(b);
      return x.namespace_uri() == y.namespace_uri() &&
             x.prefix() == y.prefix() && x.local_name() == y.local_name() &&
             SameAttributes(x, y);
    }
    case Node::Type::kAttribute: {
      const auto& x = static_cast<const Attr&>(a);
      const auto& y = static_cast<const Attr&>(b);
      return x.namespace_uri() == y.namespace_uri() &&
             x.local_name() == y.local_name() && x.Value() == y.Value();
    }
    case Node::Type::kProcessingInstruction:
      if (static_cast<const ProcessingInstruction&>(a).target() !=
          static_cast<const ProcessingInstruction&>(b).target()) {
        return false;
      }
      // A processing instruction with an equal target must still have equal data, which the next
      // cases compare.
      [[fallthrough]];
    case Node::Type::kText:
    case Node::Type::kCdataSection:
    case Node::Type::kComment:
      return static_cast<const CharacterData&>(a).data() ==
             static_cast<const CharacterData&>(b).data();
    // These have no fields to compare here; their children decide.
    case Node::Type::kDocument:
    case Node::Type::kDocumentFragment:
      return true;
  }
  return false;
}

}  // namespace

bool Node::IsEqualNode(const Node* other) const {
  if (!other) {
    return false;
  }
  // Both trees in step; equal child counts keep them aligned.
  const Node* a = this;
  const Node* b = other;
  while (a) {
    // Runs before any step down, so equal child counts are known by then. That is why b's child
    // and sibling pointers are followed without null tests of their own.
    if (!EqualWithoutChildren(*a, *b)) {
      return false;
    }
    if (a->first_child_) {
      a = a->first_child_;
      b = b->first_child_;
      continue;
    }
    // Climbs out of finished subtrees until a node has a next sibling. Stopping at |this| keeps
    // the walk from running on into the siblings of the starting node, and b climbs the same
    // number of levels.
    while (a && a != this && !a->next_sibling_) {
      a = a->parent_;
      b = b->parent_;
    }
    if (!a || a == this) {
      break;
    }
    a = a->next_sibling_;
    b = b->next_sibling_;
  }
  return true;
}

// Walks the whole subtree in tree order, with |this| as the limit that ends the traversal.
// ChildTextContent looks at direct children alone.
std::u16string Node::DescendantTextContent() const {
  std::u16string text;
  for (const Node* node = first_child_; node;
       node = NodeTraversal::Next(*node, this)) {
    if (node->IsText()) {
      text += static_cast<const CharacterData*>(node)->data();
    }
  }
  return text;
}

std::u16string Node::ChildTextContent() const {
  std::u16string text;
  for (const Node* child = first_child_; child; child = child->next_sibling_) {
    if (child->IsText()) {
      text += static_cast<const CharacterData*>(child)->data();
    }
  }
  return text;
}

std::optional<std::u16string> Node::TextContent() const {
  switch (type_) {
    case Type::kElement:
    case Type::kDocumentFragment:
      return DescendantTextContent();
    case Type::kAttribute:
      return static_cast<const Attr*>(this)->Value();
    case Type::kText:
    case Type::kCdataSection:
    case Type::kComment:
    case Type::kProcessingInstruction:
      return static_cast<const CharacterData*>(this)->data();
    case Type::kDocument:
    case Type::kDocumentType:
      // No value at all, as opposed to an element without text, which gives an empty string.
      return std::nullopt;
  }
  return std::nullopt;
}

void Node::SetTextContent(std::u16string_view text) {
  switch (type_) {
    case Type::kElement:
    case Type::kDocumentFragment:
      StringReplaceAll(text, *this);
      return;
    case Type::kAttribute:
      static_cast<Attr*>(this)->SetValue(std::u16string(text));
      return;
    case Type::kText:
    case Type::kCdataSection:
    case Type::kComment:
    case Type::kProcessingInstruction: {
      auto* data = static_cast<CharacterData*>(this);
      // Replaces the full range, from 0 to the current length, so the offset cannot lie past the
      // end. Calling IsError() just consumes the result.
      data->ReplaceData(0, data->length(), text).IsError();
      return;
    }
    case Type::kDocument:
    case Type::kDocumentType:
      // Setting text on a document or doctype does nothing, in line with the null that TextContent
      // gives for them.
      return;
  }
}

std::optional<std::u16string> Node::NodeValue() const {
  // Elements and fragments have text content but no node value, so they give null here and the
  // setter ignores them.
  if (IsAttr() || IsCharacterData()) {
    return TextContent();
  }
  return std::nullopt;
}

void Node::SetNodeValue(std::u16string_view value) {
  if (IsAttr() || IsCharacterData()) {
    SetTextContent(value);
  }
}

void Node::Normalize() {
  // Each exclusive Text descendant: drop it when empty, else take in the
  // data of the Text siblings that follow it and drop them.
  for (Node* node = first_child_; node;) {
    // Compares the exact type, so a CDATA section is stepped over and also ends a run of Text
    // siblings.
    if (node->type_ != Type::kText) {
      node = NodeTraversal::Next(*node, this);
      continue;
    }
    auto* text = static_cast<Text*>(node);
    if (text->length() == 0) {
      // The successor is found before the removal, which clears the node's links. After Remove the
      // node may be gone and must not be used.
      Node* next = NodeTraversal::NextSkippingChildren(*node, this);
      Remove(*node);
      node = next;
      continue;
    }
    // Collects the whole run first so that the data is changed once. For siblings "a", "", "b"
    // this gathers "b", the first node becomes "ab", and the loop below removes the other two.
    std::u16string data;
    for (Node* sibling = node->next_sibling_;
         sibling && sibling->type_ == Type::kText;
         sibling = sibling->next_sibling_) {
      data += static_cast<Text*>(sibling)->data();
    }
    if (!data.empty()) {
      // Offset length with count 0 makes this an append; the offset is just within range.
      text->ReplaceData(text->length(), 0, data).IsError();
    }
    // Reads next_sibling_ afresh each time, since every removal links the following sibling into
    // that place.
    while (node->next_sibling_ && node->next_sibling_->type_ == Type::kText) {
      Remove(*node->next_sibling_);
    }
    node = NodeTraversal::NextSkippingChildren(*node, this);
  }
}

CefRefPtr<ChildNodeList> Node::ChildNodes() {
  NodeRareData& rare = EnsureRareData();
  // A list that already exists is handed out again, so repeated calls give the same object while
  // it is recorded. Children() works the same way.
  if (rare.child_nodes) {
    return rare.child_nodes;
  }
  return ChildNodeList::Create(*this);
}

CefRefPtr<HtmlCollection> Node::Children() {
  NodeRareData& rare = EnsureRareData();
  if (rare.children) {
    return rare.children;
  }
  return HtmlCollection::CreateChildren(*this);
}

DomResult<CefRefPtr<Node>> Node::InsertBefore(CefRefPtr<Node> node,
                                              Node* child) {
  return PreInsert(std::move(node), *this, child);
}

DomResult<CefRefPtr<Node>> Node::AppendChild(CefRefPtr<Node> node) {
  return Append(std::move(node), *this);
}

DomResult<CefRefPtr<Node>> Node::ReplaceChild(CefRefPtr<Node> node,
                                              Node& child) {
  // The argument order changes here: the helper takes the old child first, then the new node, then
  // the parent.
  return Replace(child, std::move(node), *this);
}

DomResult<CefRefPtr<Node>> Node::RemoveChild(Node& child) {
  return PreRemove(child, *this);
}

CefRefPtr<Node> Node::CloneNode(bool deep) {
  return Clone(*this, nullptr, deep);
}

// All nodes of one tree share a group, named by the root. Linking or unlinking a subtree can
// therefore change the group of each node in it.
ScriptWrappable* Node::GetWrapperGroupRoot() {
  return &Root();
}

// Side objects take their group from their node, as NamedNodeMap does, so they must hear of the
// change with it. This covers one node; its descendants need their own calls.
void Node::NodeWrapperGroupChanged() {
  WrapperGroupChanged();
  // Without rare data no side object has been recorded, so there is nothing more to tell.
  if (!rare_data_) {
    return;
  }
  ScriptWrappable* const side_objects[] = {
      rare_data_->child_nodes, rare_data_->children, rare_data_->class_list,
      rare_data_->dataset, rare_data_->attribute_map};
  for (ScriptWrappable* side_object : side_objects) {
    if (side_object) {
      side_object->WrapperGroupChanged();
    }
  }
}

// Events travel from a node to its parent; a root gives null, which ends the path unless a
// subclass overrides this.
EventTarget* Node::GetTheParent(const Event& /*event*/) {
  return parent_;
}

bool Node::DefaultPassiveValue(std::u16string_view type) const {
  // Touch and wheel listeners on the top of a document do not hold up
  // scrolling unless they say so.
  if (type != u"touchstart" && type != u"touchmove" && type != u"wheel" &&
      type != u"mousewheel") {
    return false;
  }
  const Document& document = this->document();
  return this == &document || this == document.DocumentElement() ||
         this == document.Body();
}

// Inserts |node| before |child|, or at the end when |child| is null. |node| must have no parent
// yet, and |child| must be a child of |parent|; neither is checked.
void NodeTree::LinkBefore(Node& parent, Node& node, Node* child) {
  // This is the reference the parent owns. Unlink or the teardown of the parent gives it up.
  node.AddRef();
  node.parent_ = &parent;
  // For children A, C and a new B before C, previous is A: A and C are then pointed at B. Without
  // a previous or next neighbour, the parent's first or last pointer is set instead.
  Node* previous = child ? child->previous_sibling_ : parent.last_child_;
  node.previous_sibling_ = previous;
  node.next_sibling_ = child;
  if (previous) {
    previous->next_sibling_ = &node;
  } else {
    parent.first_child_ = &node;
  }
  if (child) {
    child->previous_sibling_ = &node;
  } else {
    parent.last_child_ = &node;
  }
  ++parent.child_count_;
}

// Takes |node| out of its parent's list and returns it still referenced. The node must have a
// parent, and its connected flag and document are left as they are.
CefRefPtr<Node> NodeTree::Unlink(Node& node) {
  Node& parent = *node.parent_;
  if (node.previous_sibling_) {
    node.previous_sibling_->next_sibling_ = node.next_sibling_;
  } else {
    parent.first_child_ = node.next_sibling_;
  }
  if (node.next_sibling_) {
    node.next_sibling_->previous_sibling_ = node.previous_sibling_;
  } else {
    parent.last_child_ = node.previous_sibling_;
  }
  --parent.child_count_;
  node.parent_ = nullptr;
  node.previous_sibling_ = nullptr;
  node.next_sibling_ = nullptr;
  // Taken before the tree's reference is released; in the other order, a node held by the tree
  // alone would be destroyed before it could be returned.
  CefRefPtr<Node> reference(&node);
  node.Release();
  return reference;
}

}  // namespace velto::renderer::dom
