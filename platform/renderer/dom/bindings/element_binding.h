// Element (names, attributes and their Attr nodes, id, className,
// classList, the selector queries, the collections by tag and class,
// insertAdjacent*, innerHTML and outerHTML), HTMLElement (the global
// attributes it reflects, innerText, click()), HTMLTemplateElement
// (content), Attr and NamedNodeMap.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_ELEMENT_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_ELEMENT_BINDING_H_

#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

class Attr;
class Element;
class HtmlElement;

extern const ScriptInterface kElementInterface;
extern const ScriptInterface kHtmlElementInterface;
extern const ScriptInterface kHtmlTemplateElementInterface;
extern const ScriptInterface kAttrInterface;
extern const ScriptInterface kNamedNodeMapInterface;

template <>
const ScriptInterface& InterfaceFor<Element>();
template <>
const ScriptInterface& InterfaceFor<HtmlElement>();
template <>
const ScriptInterface& InterfaceFor<Attr>();

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_ELEMENT_BINDING_H_
