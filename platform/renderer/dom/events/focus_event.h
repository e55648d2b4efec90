// FocusEvent: focus, blur, focusin and focusout, with the element focus
// came from or went to (relatedTarget).
#ifndef PLATFORM_RENDERER_DOM_EVENTS_FOCUS_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_FOCUS_EVENT_H_

#include <string>

#include "platform/renderer/dom/events/ui_event.h"

namespace velto::renderer {

struct FocusEventInit : UIEventInit {
  CefRefPtr<EventTarget> related_target;
};

class FocusEvent : public UIEvent {
 public:
  static CefRefPtr<FocusEvent> Create(std::u16string type,
                                      const FocusEventInit& init);
  static CefRefPtr<FocusEvent> CreateUninitialized();

  EventInterface interface() const override {
    return EventInterface::kFocusEvent;
  }

 private:
  FocusEvent(std::u16string type, const FocusEventInit* init);
  ~FocusEvent() override;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_FOCUS_EVENT_H_
