#include "platform/renderer/dom/element_list_cache.h"

#include <utility>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_traversal.h"

namespace velto::renderer::dom {

ElementListCache::ElementListCache(const Node& root, Scope scope, Filter filter)
    : root_(root), scope_(scope), filter_(std::move(filter)) {}

void ElementListCache::Validate() {
  uint64_t version = root_.document().dom_version();
  if (version != version_) {
    version_ = version;
    cached_element_ = nullptr;
    cached_index_ = 0;
    cached_length_.reset();
  }
}

bool ElementListCache::Matches(const Node& node) const {
  return node.IsElement() &&
         (!filter_ || filter_(static_cast<const Element&>(node)));
}

Element* ElementListCache::First() const {
  for (Node* node = root_.first_child(); node;
       node = scope_ == Scope::kChildren ? node->next_sibling()
                                         : NodeTraversal::Next(*node, &root_)) {
    if (Matches(*node)) {
      return static_cast<Element*>(node);
    }
  }
  return nullptr;
}

Element* ElementListCache::Last() const {
  Node* last = root_.last_child();
  if (last && scope_ == Scope::kDescendants) {
    last = &NodeTraversal::LastInclusiveDescendant(*last);
  }
  for (Node* node = last; node && node != &root_;
       node = scope_ == Scope::kChildren
                  ? node->previous_sibling()
                  : NodeTraversal::Previous(*node, &root_)) {
    if (Matches(*node)) {
      return static_cast<Element*>(node);
    }
  }
  return nullptr;
}

Element* ElementListCache::Next(const Element& element) const {
  for (Node* node = scope_ == Scope::kChildren
                        ? element.next_sibling()
                        : NodeTraversal::Next(element, &root_);
       node;
       node = scope_ == Scope::kChildren ? node->next_sibling()
                                         : NodeTraversal::Next(*node, &root_)) {
    if (Matches(*node)) {
      return static_cast<Element*>(node);
    }
  }
  return nullptr;
}

Element* ElementListCache::Previous(const Element& element) const {
  for (Node* node = scope_ == Scope::kChildren
                        ? element.previous_sibling()
                        : NodeTraversal::Previous(element, &root_);
       node && node != &root_;
       node = scope_ == Scope::kChildren
                  ? node->previous_sibling()
                  : NodeTraversal::Previous(*node, &root_)) {
    if (Matches(*node)) {
      return static_cast<Element*>(node);
    }
  }
  return nullptr;
}

size_t ElementListCache::Length() {
  Validate();
  if (!cached_length_) {
    size_t count = 0;
    for (Element* element = First(); element; element = Next(*element)) {
      ++count;
    }
    cached_length_ = count;
  }
  return *cached_length_;
}

Element* ElementListCache::Item(size_t index) {
  Validate();
  if (cached_length_ && index >= *cached_length_) {
    return nullptr;
  }
  if (!cached_element_ ||
      (index < cached_index_ && index < cached_index_ - index)) {
    // From whichever end is nearer, when the length is known.
    if (cached_length_ && index > *cached_length_ / 2) {
      cached_element_ = Last();
      cached_index_ = *cached_length_ - 1;
    } else {
      cached_element_ = First();
      cached_index_ = 0;
    }
    if (!cached_element_) {
      cached_length_ = 0;
      return nullptr;
    }
  }
  while (cached_index_ < index) {
    Element* next = Next(*cached_element_);
    if (!next) {
      cached_length_ = cached_index_ + 1;
      return nullptr;
    }
    cached_element_ = next;
    ++cached_index_;
  }
  while (cached_index_ > index) {
    cached_element_ = Previous(*cached_element_);
    --cached_index_;
  }
  return cached_element_;
}

}  // namespace velto::renderer::dom
