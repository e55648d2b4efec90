// EventTarget: addEventListener (capture, once, passive, options objects,
// handleEvent objects), removeEventListener and dispatchEvent, over the
// events core, for nodes, new EventTarget() and the window.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_EVENT_TARGET_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_EVENT_TARGET_BINDING_H_

#include "include/cef_v8.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer {

class EventTarget;

namespace dom {

extern const ScriptInterface kEventTargetInterface;

template <>
const ScriptInterface& InterfaceFor<EventTarget>();

// The three operations on |target|, for a target script reaches other
// than through its wrapper (the window, whose object is the global).
CefRefPtr<CefV8Value> AddEventListenerOn(EventTarget& target,
                                         const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> RemoveEventListenerOn(EventTarget& target,
                                            const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> DispatchEventOn(EventTarget& target,
                                      const CefV8ValueList& arguments);

}  // namespace dom
}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_EVENT_TARGET_BINDING_H_
