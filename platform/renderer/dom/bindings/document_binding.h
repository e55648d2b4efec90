// Document (its fields, the factories, the queries by id, name, tag and
// class, importNode, adoptNode, createEvent, title through the tree),
// DocumentFragment, DocumentType and DOMImplementation.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_DOCUMENT_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_DOCUMENT_BINDING_H_

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

class Document;
class DocumentType;

extern const ScriptInterface kDocumentInterface;
extern const ScriptInterface kDocumentFragmentInterface;
extern const ScriptInterface kDocumentTypeInterface;
extern const ScriptInterface kDomImplementationInterface;

template <>
const ScriptInterface& InterfaceFor<Document>();

// The current context's document (a new one in a context without), which
// new Text(), new Comment() and new DocumentFragment() make their nodes in.
CefRefPtr<Document> CurrentDocument();
template <>
const ScriptInterface& InterfaceFor<DocumentType>();

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_DOCUMENT_BINDING_H_
