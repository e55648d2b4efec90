// document.createEvent(interface): an uninitialized event of the interface
// the name stands for.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_CREATE_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_CREATE_EVENT_H_

#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/events/event.h"

// windows.h names CreateEvent (as CreateEventW); the name here is the DOM's.
#ifdef CreateEvent
#undef CreateEvent
#endif

namespace velto::renderer {

// Null for a name that stands for no interface here (the bindings throw a
// NotSupportedError). Names ignore ASCII case; the legacy plurals
// ("HTMLEvents", "MouseEvents", ...) are there.
CefRefPtr<Event> CreateEvent(std::u16string_view interface_name);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_CREATE_EVENT_H_
