// The collections: NodeList (live childNodes, static query results;
// iterable), HTMLCollection (by index and by name) and DOMTokenList
// (classList).
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_COLLECTION_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_COLLECTION_BINDING_H_

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

class DomTokenList;
class HtmlCollection;
class NodeList;

extern const ScriptInterface kNodeListInterface;
extern const ScriptInterface kHtmlCollectionInterface;
extern const ScriptInterface kDomTokenListInterface;

// Their wrappers in the current context; null for a null list.
CefRefPtr<CefV8Value> ToScript(NodeList* list);
CefRefPtr<CefV8Value> ToScript(HtmlCollection* collection);
CefRefPtr<CefV8Value> ToScript(DomTokenList* list);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_COLLECTION_BINDING_H_
