#include "platform/renderer/dom/events/create_event.h"

#include "platform/common/ascii.h"
#include "platform/renderer/dom/events/custom_event.h"
#include "platform/renderer/dom/events/focus_event.h"
#include "platform/renderer/dom/events/keyboard_event.h"
#include "platform/renderer/dom/events/mouse_event.h"
#include "platform/renderer/dom/events/ui_event.h"

namespace velto::renderer {

CefRefPtr<Event> CreateEvent(std::u16string_view interface_name) {
  const struct {
    std::u16string_view name;
    EventInterface interface;
  } kNames[] = {
      {u"customevent", EventInterface::kCustomEvent},
      {u"event", EventInterface::kEvent},
      {u"events", EventInterface::kEvent},
      {u"focusevent", EventInterface::kFocusEvent},
      {u"htmlevents", EventInterface::kEvent},
      {u"keyboardevent", EventInterface::kKeyboardEvent},
      {u"mouseevent", EventInterface::kMouseEvent},
      {u"mouseevents", EventInterface::kMouseEvent},
      {u"svgevents", EventInterface::kEvent},
      {u"uievent", EventInterface::kUIEvent},
      {u"uievents", EventInterface::kUIEvent},
  };
  for (const auto& entry : kNames) {
    if (!EqualsIgnoringAsciiCase(entry.name, interface_name))
      continue;
    switch (entry.interface) {
      case EventInterface::kEvent:
        return Event::CreateUninitialized();
      case EventInterface::kCustomEvent:
        return CustomEvent::CreateUninitialized();
      case EventInterface::kUIEvent:
        return UIEvent::CreateUninitialized();
      case EventInterface::kMouseEvent:
        return MouseEvent::CreateUninitialized();
      case EventInterface::kKeyboardEvent:
        return KeyboardEvent::CreateUninitialized();
      case EventInterface::kFocusEvent:
        return FocusEvent::CreateUninitialized();
      // Not one createEvent() makes.
      case EventInterface::kErrorEvent:
      case EventInterface::kBeforeUnloadEvent:
        break;
    }
  }
  return nullptr;
}

}  // namespace velto::renderer
