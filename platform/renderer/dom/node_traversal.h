// Tree order walks without recursion, so a tree of any depth is walked in
// constant stack.
#ifndef PLATFORM_RENDERER_DOM_NODE_TRAVERSAL_H_
#define PLATFORM_RENDERER_DOM_NODE_TRAVERSAL_H_

#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

class NodeTraversal {
 public:
  // The node after |node| in tree order, staying within |stay_within|'s
  // inclusive descendants (null: the whole tree).
  static Node* Next(const Node& node, const Node* stay_within) {
    if (Node* child = node.first_child()) {
      return child;
    }
    return NextSkippingChildren(node, stay_within);
  }

  static Node* NextSkippingChildren(const Node& node, const Node* stay_within) {
    for (const Node* current = &node; current; current = current->parent()) {
      if (current == stay_within) {
        return nullptr;
      }
      if (Node* sibling = current->next_sibling()) {
        return sibling;
      }
    }
    return nullptr;
  }

  // The node before |node| in tree order, not leaving |stay_within|.
  static Node* Previous(const Node& node, const Node* stay_within) {
    if (&node == stay_within) {
      return nullptr;
    }
    Node* sibling = node.previous_sibling();
    if (!sibling) {
      return node.parent();
    }
    while (Node* last = sibling->last_child()) {
      sibling = last;
    }
    return sibling;
  }

  // The last inclusive descendant of |node| in tree order.
  static Node& LastInclusiveDescendant(Node& node) {
    Node* current = &node;
    while (Node* last = current->last_child()) {
      current = last;
    }
    return *current;
  }
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_TRAVERSAL_H_
