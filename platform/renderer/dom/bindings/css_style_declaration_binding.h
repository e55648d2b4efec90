// CSSStyleDeclaration: element.style over the style attribute and
// getComputedStyle()'s read-only block, with an attribute per property
// this knows, camel-cased (backgroundColor, cssFloat).
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_CSS_STYLE_DECLARATION_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_CSS_STYLE_DECLARATION_BINDING_H_

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

class CssStyleDeclaration;
class Element;

extern const ScriptInterface kCssStyleDeclarationInterface;

CefRefPtr<CefV8Value> ToScript(CssStyleDeclaration* style);

// getComputedStyle(element): the inline declarations over the element's
// default display (the HTML Standard's rendering section, without a
// cascade: no style sheet is read).
CefRefPtr<CssStyleDeclaration> ComputedStyle(Element& element);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_CSS_STYLE_DECLARATION_BINDING_H_
