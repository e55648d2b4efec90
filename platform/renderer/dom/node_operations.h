// The ParentNode and ChildNode methods that take nodes and strings
// (append, prepend, replaceChildren, before, after, replaceWith, remove),
// over "convert nodes into a node".
#ifndef PLATFORM_RENDERER_DOM_NODE_OPERATIONS_H_
#define PLATFORM_RENDERER_DOM_NODE_OPERATIONS_H_

#include <string>
#include <variant>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

using NodeOrString = std::variant<CefRefPtr<Node>, std::u16string>;

// Strings become Text nodes of |document|; more than one node (or none)
// goes into a new DocumentFragment, which fails as appending them would
// (a document among them).
DomResult<CefRefPtr<Node>> ConvertNodesIntoNode(
    const std::vector<NodeOrString>& nodes,
    Document& document);

DomException PrependNodes(Node& parent, const std::vector<NodeOrString>& nodes);
DomException AppendNodes(Node& parent, const std::vector<NodeOrString>& nodes);
DomException ReplaceChildren(Node& parent,
                             const std::vector<NodeOrString>& nodes);
DomException InsertNodesBefore(Node& node,
                               const std::vector<NodeOrString>& nodes);
DomException InsertNodesAfter(Node& node,
                              const std::vector<NodeOrString>& nodes);
DomException ReplaceWithNodes(Node& node,
                              const std::vector<NodeOrString>& nodes);
// ChildNode's remove(): nothing when there is no parent.
void RemoveFromParent(Node& node);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_OPERATIONS_H_
