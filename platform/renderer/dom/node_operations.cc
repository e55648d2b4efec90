/*
 * Turns a mixed list of nodes and strings into a single node, then inserts it relative to a parent
 * or a sibling through the tree algorithms. Conversion comes first and can itself move listed
 * nodes out of the tree, so an insertion point is either read after it or chosen beforehand among
 * siblings that are not in the list. The sibling methods hold references to the parent and to the
 * chosen sibling across that step. Errors from either step come back as a DomException, and a
 * default one means success.
 */
#include "platform/renderer/dom/node_operations.h"

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

namespace {

CefRefPtr<Node> ToNode(const NodeOrString& item, Document& document) {
  if (const auto* node = std::get_if<CefRefPtr<Node>>(&item)) {
    return *node;
  }
  return Text::Create(document, std::get<std::u16string>(item));
}

// Compares by identity and passes over strings, which have no node yet.
bool Contains(const std::vector<NodeOrString>& nodes, const Node* node) {
  for (const NodeOrString& item : nodes) {
    if (const auto* candidate = std::get_if<CefRefPtr<Node>>(&item);
        candidate && candidate->get() == node) {
      return true;
    }
  }
  return false;
}

// after() and replaceWith(): the first following sibling of |node| that is
// not one of |nodes|.
Node* ViableNextSibling(const Node& node,
                        const std::vector<NodeOrString>& nodes) {
  Node* viable_next = node.next_sibling();
  while (viable_next && Contains(nodes, viable_next)) {
    viable_next = viable_next->next_sibling();
  }
  return viable_next;
}

DomException StatusOf(const DomResult<CefRefPtr<Node>>& result) {
  return result.IsError() ? result.error() : DomException();
}

}  // namespace

DomResult<CefRefPtr<Node>> ConvertNodesIntoNode(
    const std::vector<NodeOrString>& nodes,
    Document& document) {
  // A lone item needs no fragment, so a lone node is still under its old parent when this returns;
  // the later insertion moves it.
  if (nodes.size() == 1) {
    return ToNode(nodes[0], document);
  }
  CefRefPtr<DocumentFragment> fragment = DocumentFragment::Create(document);
  for (const NodeOrString& item : nodes) {
    DomResult<CefRefPtr<Node>> appended =
        Append(ToNode(item, document), *fragment);
    // The first item that cannot be appended ends the conversion, and the items after it are not
    // touched.
    if (appended.IsError()) {
      return appended.error();
    }
  }
  return CefRefPtr<Node>(fragment);
}

DomException PrependNodes(Node& parent,
                          const std::vector<NodeOrString>& nodes) {
  DomResult<CefRefPtr<Node>> node =
      ConvertNodesIntoNode(nodes, parent.document());
  if (node.IsError()) {
    return node.error();
  }
  // The first child is read after conversion, which may have taken the old one. With children a,
  // b, prepending a and "x" moves a into the fragment, so the insertion goes before b and gives a,
  // "x", b.
  return StatusOf(PreInsert(node.value(), parent, parent.first_child()));
}

DomException AppendNodes(Node& parent, const std::vector<NodeOrString>& nodes) {
  DomResult<CefRefPtr<Node>> node =
      ConvertNodesIntoNode(nodes, parent.document());
  if (node.IsError()) {
    return node.error();
  }
  return StatusOf(Append(node.value(), parent));
}

DomException ReplaceChildren(Node& parent,
                             const std::vector<NodeOrString>& nodes) {
  DomResult<CefRefPtr<Node>> node =
      ConvertNodesIntoNode(nodes, parent.document());
  if (node.IsError()) {
    return node.error();
  }
  // ReplaceAll() gives no status here, so validity is settled first and an invalid node returns
  // before the children are replaced.
  if (DomException error =
          EnsurePreInsertionValidity(*node.value(), parent, nullptr);
      error.IsError()) {
    return error;
  }
  ReplaceAll(node.value().get(), parent);
  return DomException();
}

DomException InsertNodesBefore(Node& node,
                               const std::vector<NodeOrString>& nodes) {
  CefRefPtr<Node> parent(node.parent());
  // Without a parent there is no place to insert, which counts as success; the list is not even
  // converted.
  if (!parent) {
    return DomException();
  }
  // Listed siblings are about to move, so the anchor is the nearest earlier sibling that is not
  // listed.
  Node* viable_previous = node.previous_sibling();
  while (viable_previous && Contains(nodes, viable_previous)) {
    viable_previous = viable_previous->previous_sibling();
  }
  CefRefPtr<Node> keep_previous(viable_previous);
  DomResult<CefRefPtr<Node>> converted =
      ConvertNodesIntoNode(nodes, node.document());
  if (converted.IsError()) {
    return converted.error();
  }
  CefRefPtr<Node> inserted = converted.TakeValue();
  // Works out the position from the anchor once conversion is done. With children a, b, c, calling
  // this on c with b and "x" anchors on a; b has left, so a's next sibling is c and the result is
  // a, b, "x", c. No anchor means the front.
  Node* before = viable_previous && viable_previous->parent() == parent.get()
                     ? viable_previous->next_sibling()
                     : parent->first_child();
  return StatusOf(PreInsert(inserted, *parent, before));
}

DomException InsertNodesAfter(Node& node,
                              const std::vector<NodeOrString>& nodes) {
  CefRefPtr<Node> parent(node.parent());
  if (!parent) {
    return DomException();
  }
  Node* viable_next = ViableNextSibling(node, nodes);
  CefRefPtr<Node> keep_next(viable_next);
  DomResult<CefRefPtr<Node>> converted =
      ConvertNodesIntoNode(nodes, node.document());
  if (converted.IsError()) {
    return converted.error();
  }
  CefRefPtr<Node> inserted = converted.TakeValue();
  // The anchor is itself the insertion point here. With a, b, c, calling this on a with b and "x"
  // skips b and anchors on c, giving a, b, "x", c. Without an anchor the node goes to the end.
  Node* before = viable_next && viable_next->parent() == parent.get()
                     ? viable_next
                     : nullptr;
  return StatusOf(PreInsert(inserted, *parent, before));
}

DomException ReplaceWithNodes(Node& node,
                              const std::vector<NodeOrString>& nodes) {
  CefRefPtr<Node> parent(node.parent());
  if (!parent) {
    return DomException();
  }
  Node* viable_next = ViableNextSibling(node, nodes);
  CefRefPtr<Node> keep_next(viable_next);
  DomResult<CefRefPtr<Node>> converted =
      ConvertNodesIntoNode(nodes, node.document());
  if (converted.IsError()) {
    return converted.error();
  }
  CefRefPtr<Node> replacement = converted.TakeValue();
  // Conversion may have moved |node| itself into the fragment, leaving nothing to replace. With a,
  // b, c, replacing b with b and "x" takes this second path: the fragment is inserted before c,
  // giving a, b, "x", c.
  if (node.parent() == parent.get()) {
    return StatusOf(Replace(node, replacement, *parent));
  }
  Node* before = viable_next && viable_next->parent() == parent.get()
                     ? viable_next
                     : nullptr;
  return StatusOf(PreInsert(replacement, *parent, before));
}

void RemoveFromParent(Node& node) {
  if (node.parent()) {
    Remove(node);
  }
}

}  // namespace velto::renderer::dom
