#include "platform/renderer/dom/bindings/wrapper_group_observer.h"

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

namespace {

// Process-wide and never destroyed, so no document outlives it.
WrapperGroupObserver& Instance() {
  static auto* const observer = new WrapperGroupObserver();
  return *observer;
}

}  // namespace

// static
void WrapperGroupObserver::ObserveDocument(Document& document) {
  if (!document.HasObserver(&Instance())) {
    document.AddObserver(&Instance());
  }
}

void WrapperGroupObserver::InsertionSteps(Node& node) {
  node.NodeWrapperGroupChanged();
}

void WrapperGroupObserver::RemovingSteps(Node& node, Node* /*old_parent*/) {
  node.NodeWrapperGroupChanged();
}

}  // namespace velto::renderer::dom
