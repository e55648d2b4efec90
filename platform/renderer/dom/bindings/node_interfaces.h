// Which interface a node's wrapper is made as: its most-derived one. HTML
// elements are looked up by local name in a table that each element
// interface's file adds one line to (node_interfaces.cc).
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_NODE_INTERFACES_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_NODE_INTERFACES_H_

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

class Node;

const ScriptInterface& InterfaceOf(const Node& node);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_NODE_INTERFACES_H_
