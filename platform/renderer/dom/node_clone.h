// The standard's "clone a node", with the elements' cloning steps.
#ifndef PLATFORM_RENDERER_DOM_NODE_CLONE_H_
#define PLATFORM_RENDERER_DOM_NODE_CLONE_H_

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

// Into |document| (null: |node|'s node document); with its descendants
// when |subtree|. A document's copy is its copy's own node document.
CefRefPtr<Node> Clone(const Node& node, Document* document, bool subtree);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_CLONE_H_
