#include "platform/renderer/dom/child_node_list.h"

#include <algorithm>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/node.h"
#include "platform/renderer/dom/node_rare_data.h"

namespace velto::renderer::dom {

CefRefPtr<ChildNodeList> ChildNodeList::Create(Node& parent) {
  CefRefPtr<ChildNodeList> list(new ChildNodeList(parent));
  parent.EnsureRareData().child_nodes = list.get();
  return list;
}

ChildNodeList::ChildNodeList(Node& parent) : parent_(&parent) {}

ChildNodeList::~ChildNodeList() {
  if (NodeRareData* rare = parent_->rare_data();
      rare && rare->child_nodes == this) {
    rare->child_nodes = nullptr;
  }
}

size_t ChildNodeList::length() {
  return parent_->child_count();
}

Node* ChildNodeList::Item(size_t index) {
  const size_t count = parent_->child_count();
  if (index >= count) {
    return nullptr;
  }
  uint64_t version = parent_->document().dom_version();
  if (version != version_ || !cached_node_) {
    version_ = version;
    cached_node_ = nullptr;
  }
  // From the nearest of the start, the end and the last position.
  const size_t from_end = count - 1 - index;
  const size_t from_cache =
      index >= cached_index_ ? index - cached_index_ : cached_index_ - index;
  if (!cached_node_ || std::min(index, from_end) < from_cache) {
    if (index <= from_end) {
      cached_node_ = parent_->first_child();
      cached_index_ = 0;
    } else {
      cached_node_ = parent_->last_child();
      cached_index_ = count - 1;
    }
  }
  while (cached_index_ < index) {
    cached_node_ = cached_node_->next_sibling();
    ++cached_index_;
  }
  while (cached_index_ > index) {
    cached_node_ = cached_node_->previous_sibling();
    --cached_index_;
  }
  return cached_node_;
}

ScriptWrappable* ChildNodeList::GetWrapperGroupRoot() {
  return parent_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
