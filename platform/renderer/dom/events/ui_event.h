// UIEvent: an Event with the window it happened in (view) and a detail
// number (a click's count); the base of mouse, keyboard and focus events.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_UI_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_UI_EVENT_H_

#include <cstdint>
#include <string>

#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/events/event_modifiers.h"

namespace velto::renderer {

struct UIEventInit : EventInit {
  CefRefPtr<EventTarget> view;  // a window or null; the bindings check
  int32_t detail = 0;
};

struct EventModifierInit : UIEventInit, EventModifiers {};

class UIEvent : public Event {
 public:
  static CefRefPtr<UIEvent> Create(std::u16string type,
                                   const UIEventInit& init);
  static CefRefPtr<UIEvent> CreateUninitialized();

  EventInterface interface() const override { return EventInterface::kUIEvent; }
  EventTarget* view() const { return view_.get(); }
  int32_t detail() const { return detail_; }
  // The legacy which: a mouse button or key code where there is one.
  virtual uint32_t which() const { return 0; }
  // initUIEvent(): nothing while the event is being dispatched.
  void InitUIEvent(std::u16string type,
                   bool bubbles,
                   bool cancelable,
                   CefRefPtr<EventTarget> view,
                   int32_t detail);

 protected:
  UIEvent(std::u16string type, const UIEventInit* init);
  ~UIEvent() override;

  void InitializeUIEvent(std::u16string type,
                         bool bubbles,
                         bool cancelable,
                         CefRefPtr<EventTarget> view,
                         int32_t detail);

 private:
  CefRefPtr<EventTarget> view_;
  int32_t detail_ = 0;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_UI_EVENT_H_
