#include "platform/renderer/dom/id_map.h"

#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_traversal.h"

namespace velto::renderer::dom {

void IdMap::Add(const std::u16string& id, Element& element) {
  Entry& entry = entries_[id];
  entry.first = entry.count == 0 ? &element : nullptr;
  ++entry.count;
}

void IdMap::Remove(const std::u16string& id, Element& element) {
  auto it = entries_.find(id);
  if (it == entries_.end()) {
    return;
  }
  if (--it->second.count == 0) {
    entries_.erase(it);
  } else if (it->second.first == &element) {
    it->second.first = nullptr;
  }
}

Element* IdMap::Get(std::u16string_view id, const Node& root) {
  auto it = entries_.find(id);
  if (it == entries_.end()) {
    return nullptr;
  }
  Entry& entry = it->second;
  if (!entry.first) {
    for (Node* node = root.first_child(); node;
         node = NodeTraversal::Next(*node, &root)) {
      if (!node->IsElement()) {
        continue;
      }
      const std::u16string* value = static_cast<Element*>(node)->Id();
      if (value && *value == id) {
        entry.first = static_cast<Element*>(node);
        break;
      }
    }
  }
  return entry.first;
}

}  // namespace velto::renderer::dom
