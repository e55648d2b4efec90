// The forms' interfaces: HTMLFormElement (elements, length, indexed and
// named access, reset()), HTMLInputElement, HTMLTextAreaElement,
// HTMLSelectElement, HTMLOptionElement (with the Option() constructor),
// HTMLButtonElement and HTMLLabelElement.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_FORM_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_FORM_BINDING_H_

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

extern const ScriptInterface kHtmlFormElementInterface;
extern const ScriptInterface kHtmlInputElementInterface;
extern const ScriptInterface kHtmlTextAreaElementInterface;
extern const ScriptInterface kHtmlSelectElementInterface;
extern const ScriptInterface kHtmlOptionElementInterface;
// Option(): an interface object of its own over HTMLOptionElement's
// prototype.
extern const ScriptInterface kOptionInterface;
extern const ScriptInterface kHtmlButtonElementInterface;
extern const ScriptInterface kHtmlLabelElementInterface;

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_FORM_BINDING_H_
