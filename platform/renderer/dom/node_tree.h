// The links of the tree, changed only by the tree algorithms
// (tree_mutation.cc, adopt.cc): each keeps the invariants the rest relies
// on (a child's reference held by its parent, the child count, the
// connected flag).
#ifndef PLATFORM_RENDERER_DOM_NODE_TREE_H_
#define PLATFORM_RENDERER_DOM_NODE_TREE_H_

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

class NodeTree {
 public:
  // Links |node| (no parent) into |parent| before |child| (a child of
  // |parent|, or null for the end); |parent| takes a reference.
  static void LinkBefore(Node& parent, Node& node, Node* child);
  // Unlinks |node| from its parent and gives back the parent's reference.
  static CefRefPtr<Node> Unlink(Node& node);
  static void SetConnected(Node& node, bool connected) {
    node.connected_ = connected;
  }
  static void SetDocument(Node& node, Document& document) {
    node.SetDocument(&document);
  }
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_TREE_H_
