// A node's childNodes: live, with the last position kept while the tree
// stays as it was.
#ifndef PLATFORM_RENDERER_DOM_CHILD_NODE_LIST_H_
#define PLATFORM_RENDERER_DOM_CHILD_NODE_LIST_H_

#include <cstdint>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/node_list.h"

namespace velto::renderer::dom {

class ChildNodeList : public NodeList {
 public:
  // Use Node::ChildNodes(), which gives the one list of a node.
  static CefRefPtr<ChildNodeList> Create(Node& parent);

  Node& parent() const { return *parent_; }

  // NodeList methods:
  size_t length() override;
  Node* Item(size_t index) override;

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  explicit ChildNodeList(Node& parent);
  ~ChildNodeList() override;

  const CefRefPtr<Node> parent_;
  uint64_t version_ = 0;
  Node* cached_node_ = nullptr;
  size_t cached_index_ = 0;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_CHILD_NODE_LIST_H_
