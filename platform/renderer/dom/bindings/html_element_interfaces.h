// The HTML element interfaces past the forms' (form_binding.h) and
// template: anchor, image, script, link, iframe, canvas, title, meta,
// style, base, the table family, the text and list elements, those that
// are HTMLElement with only a name of their own, and HTMLUnknownElement.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_HTML_ELEMENT_INTERFACES_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_HTML_ELEMENT_INTERFACES_H_

#include <span>

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

struct HtmlElementInterface {
  const char* local_name;
  const ScriptInterface* interface;
};

// Each HTML element name with an interface of its own, once.
std::span<const HtmlElementInterface> HtmlElementInterfaces();
// The interfaces above, each once, for the global to expose.
std::span<const ScriptInterface* const> HtmlElementInterfaceObjects();
// Whether |local_name| is an element of the HTML Standard whose interface
// is HTMLElement itself (section, b, nav, ...): others without an
// interface of their own are HTMLUnknownElement.
bool IsPlainHtmlElementName(std::u16string_view local_name);

extern const ScriptInterface kHtmlUnknownElementInterface;

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_HTML_ELEMENT_INTERFACES_H_
