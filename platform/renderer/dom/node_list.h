// A NodeList: live (childNodes, getElementsByName) or static (query
// results), read by index.
#ifndef PLATFORM_RENDERER_DOM_NODE_LIST_H_
#define PLATFORM_RENDERER_DOM_NODE_LIST_H_

#include <cstddef>

#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Node;

class NodeList : public ScriptWrappable {
 public:
  virtual size_t length() = 0;
  // Null past the end.
  virtual Node* Item(size_t index) = 0;

 protected:
  NodeList() = default;
  ~NodeList() override = default;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_LIST_H_
