// A document's connected elements by id, so getElementById is a lookup:
// each id maps to how many connected elements have it and, once known,
// the first of them in tree order.
#ifndef PLATFORM_RENDERER_DOM_ID_MAP_H_
#define PLATFORM_RENDERER_DOM_ID_MAP_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velto::renderer::dom {

class Element;
class Node;

class IdMap {
 public:
  void Add(const std::u16string& id, Element& element);
  void Remove(const std::u16string& id, Element& element);
  // The first element with |id| among |root|'s descendants.
  Element* Get(std::u16string_view id, const Node& root);

 private:
  struct Entry {
    // Null when more than one element has the id and none was looked up
    // since: the next lookup walks the tree for the first.
    Element* first = nullptr;
    uint32_t count = 0;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>()(text);
    }
  };
  std::unordered_map<std::u16string, Entry, Hash, std::equal_to<>> entries_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ID_MAP_H_
