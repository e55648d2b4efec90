// The DOM's dispatch and "fire an event", and HTML's "fire a synthetic
// pointer event" (element.click()).
#ifndef PLATFORM_RENDERER_DOM_EVENTS_EVENT_DISPATCH_H_
#define PLATFORM_RENDERER_DOM_EVENTS_EVENT_DISPATCH_H_

#include <string>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/events/event.h"

namespace velto::renderer {

class EventTarget;

// Dispatches |event| at |target|: builds its path through each target's
// parent, runs capture listeners from the top down, the target's, and bubble
// listeners back up, then the activation behaviour of a click. False when a
// listener canceled it. |target_override| is HTML's legacy target override
// (a window's load shows its document as the target). The caller checks
// the event may be dispatched (EventTarget::DispatchEvent does).
bool Dispatch(Event& event,
              EventTarget& target,
              EventTarget* target_override = nullptr);

// Fires a new trusted Event named |type| at |target|.
bool FireEvent(std::u16string type,
               EventTarget& target,
               const EventInit& init = {},
               EventTarget* target_override = nullptr);
// Fires |event|, made by the caller (of the interface and with the fields
// the firing calls for), trusted.
bool FireEvent(Event& event,
               EventTarget& target,
               EventTarget* target_override = nullptr);

// A click (or other pointer event) that bubbles, can be canceled and is
// composed, with no position and no modifiers; |view| is the target's
// window. click() fires it not trusted.
bool FireSyntheticPointerEvent(std::u16string type,
                               EventTarget& target,
                               bool not_trusted,
                               CefRefPtr<EventTarget> view = nullptr);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_EVENT_DISPATCH_H_
