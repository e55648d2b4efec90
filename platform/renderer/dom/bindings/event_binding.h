// Event, CustomEvent and ErrorEvent: the constructors with their init
// dictionaries, every attribute and method, initEvent and initCustomEvent; a
// CustomEvent's detail and an ErrorEvent's error are held by the event's
// wrapper.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_EVENT_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_EVENT_BINDING_H_

#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

extern const ScriptInterface kEventInterface;
extern const ScriptInterface kCustomEventInterface;
extern const ScriptInterface kErrorEventInterface;
extern const ScriptInterface kBeforeUnloadEventInterface;

template <>
const ScriptInterface& InterfaceFor<Event>();

// The interface an event's wrapper is made as: one line per event
// interface in event_binding.cc.
const ScriptInterface& EventInterfaceOf(const Event& event);

// A boolean member of an init dictionary (ToDictionary()'s): false when
// absent; false returned when reading it threw.
bool ReadDictionaryBoolean(const CefRefPtr<CefV8Value>& dictionary,
                           const char* name,
                           bool* flag);
// An event constructor's arguments: its type and its init dictionary.
bool ReadEventConstructorArguments(const CefV8ValueList& arguments,
                                   const char* interface_name,
                                   std::u16string* type,
                                   CefRefPtr<CefV8Value>* dictionary);

// EventInit's members from |dictionary| (ToDictionary()'s: null for none).
bool ReadEventInit(const CefRefPtr<CefV8Value>& dictionary, EventInit* init);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_EVENT_BINDING_H_
