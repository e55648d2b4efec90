// Node: its constants, tree attributes and the methods over the tree
// algorithms (insertBefore, appendChild, replaceChild, removeChild with
// their HierarchyRequestError and NotFoundError), cloneNode, contains,
// compareDocumentPosition, isEqualNode, normalize, textContent, nodeValue.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_NODE_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_NODE_BINDING_H_

#include "include/cef_v8.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/dom/node.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

extern const ScriptInterface kNodeInterface;

template <>
const ScriptInterface& InterfaceFor<Node>();

// The receiver of a native of an interface derived from Node.
template <class T = Node>
T& NodeSelf(ScriptWrappable* receiver) {
  return static_cast<T&>(static_cast<Node&>(*receiver));
}

// A node-valued result: its wrapper, or the DOMException thrown.
CefRefPtr<CefV8Value> NodeResult(DomResult<CefRefPtr<Node>> result);
// Nothing, or the DOMException thrown.
CefRefPtr<CefV8Value> VoidResult(const DomException& error);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_NODE_BINDING_H_
