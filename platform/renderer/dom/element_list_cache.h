// The walk behind a live list of elements (HTMLCollection, a filtered
// NodeList): the elements of a root's children or descendants that a
// filter accepts, in tree order, with the last position and the length
// kept until the document's version changes, so that list[i] in a loop
// costs one step, not a walk from the start.
#ifndef PLATFORM_RENDERER_DOM_ELEMENT_LIST_CACHE_H_
#define PLATFORM_RENDERER_DOM_ELEMENT_LIST_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace velto::renderer::dom {

class Element;
class Node;

class ElementListCache {
 public:
  using Filter = std::function<bool(const Element&)>;
  enum class Scope { kChildren, kDescendants };

  // |root| must outlive this (the list holds it).
  ElementListCache(const Node& root, Scope scope, Filter filter);

  size_t Length();
  Element* Item(size_t index);
  const Node& root() const { return root_; }

 private:
  void Validate();
  bool Matches(const Node& node) const;
  Element* First() const;
  Element* Last() const;
  Element* Next(const Element& element) const;
  Element* Previous(const Element& element) const;

  const Node& root_;
  const Scope scope_;
  const Filter filter_;
  uint64_t version_ = 0;
  Element* cached_element_ = nullptr;
  size_t cached_index_ = 0;
  std::optional<size_t> cached_length_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ELEMENT_LIST_CACHE_H_
