// Keeps wrapper groups right as subtrees move: a node's group is its
// tree's root, so each wrapped node of a subtree that was removed or
// inserted joins its new root's group. One observer for every document
// whose nodes script has reached; documents it never saw pay nothing.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_WRAPPER_GROUP_OBSERVER_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_WRAPPER_GROUP_OBSERVER_H_

#include "platform/renderer/dom/document_observer.h"

namespace velto::renderer::dom {

class WrapperGroupObserver : public DocumentObserver {
 public:
  // Adds the observer to |document| unless it is there already.
  static void ObserveDocument(Document& document);

  // DocumentObserver methods:
  void InsertionSteps(Node& node) override;
  void RemovingSteps(Node& node, Node* old_parent) override;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_WRAPPER_GROUP_OBSERVER_H_
