// A live NodeList of elements under a root that a filter accepts
// (getElementsByName).
#ifndef PLATFORM_RENDERER_DOM_LIVE_ELEMENT_NODE_LIST_H_
#define PLATFORM_RENDERER_DOM_LIVE_ELEMENT_NODE_LIST_H_

#include <utility>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_list_cache.h"
#include "platform/renderer/dom/node_list.h"

namespace velto::renderer::dom {

// Answers length and item requests by forwarding them to an ElementListCache built over the
// descendants of one root with the caller's filter. The list holds a strong reference to that
// root, so the node the cache was built on stays alive while script keeps the list. Wrapper
// grouping is also taken from the root.
class LiveElementNodeList : public NodeList {
 public:
  static CefRefPtr<LiveElementNodeList> Create(
      Node& root,
      ElementListCache::Filter filter) {
    return CefRefPtr<LiveElementNodeList>(
        new LiveElementNodeList(root, std::move(filter)));
  }

  // NodeList methods:
  size_t length() override { return cache_.Length(); }
  Node* Item(size_t index) override { return cache_.Item(index); }

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override {
    return root_->GetWrapperGroupRoot();
  }

 private:
  LiveElementNodeList(Node& root, ElementListCache::Filter filter)
      : root_(&root),
        cache_(root, ElementListCache::Scope::kDescendants, std::move(filter)) {
  }

  // Declared before cache_, so it is set first and released last: the root outlives the cache
  // built on it.
  const CefRefPtr<Node> root_;
  ElementListCache cache_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_LIVE_ELEMENT_NODE_LIST_H_
