// UIEvent, MouseEvent, KeyboardEvent and FocusEvent: their constructors
// with their init dictionaries, attributes, getModifierState and the legacy
// initUIEvent, initMouseEvent and initKeyboardEvent.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_UI_EVENT_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_UI_EVENT_BINDING_H_

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

extern const ScriptInterface kUiEventInterface;
extern const ScriptInterface kMouseEventInterface;
extern const ScriptInterface kKeyboardEventInterface;
extern const ScriptInterface kFocusEventInterface;

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_UI_EVENT_BINDING_H_
