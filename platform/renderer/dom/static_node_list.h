// A static NodeList (querySelectorAll's result): the nodes as they were.
#ifndef PLATFORM_RENDERER_DOM_STATIC_NODE_LIST_H_
#define PLATFORM_RENDERER_DOM_STATIC_NODE_LIST_H_

#include <utility>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/node.h"
#include "platform/renderer/dom/node_list.h"

namespace velto::renderer::dom {

// Holds references to the nodes it was created with in a const vector, so later changes to the
// tree neither shorten the list nor free its nodes.
class StaticNodeList : public NodeList {
 public:
  static CefRefPtr<StaticNodeList> Create(std::vector<CefRefPtr<Node>> nodes) {
    return CefRefPtr<StaticNodeList>(new StaticNodeList(std::move(nodes)));
  }

  // NodeList methods:
  size_t length() override { return nodes_.size(); }
  // An index past the end gives null. The pointer is borrowed from the list's own reference.
  Node* Item(size_t index) override {
    return index < nodes_.size() ? nodes_[index].get() : nullptr;
  }

 private:
  explicit StaticNodeList(std::vector<CefRefPtr<Node>> nodes)
      : nodes_(std::move(nodes)) {}

  const std::vector<CefRefPtr<Node>> nodes_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_STATIC_NODE_LIST_H_
