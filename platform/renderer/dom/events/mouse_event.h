// MouseEvent: where the pointer was, its buttons and modifier keys. Nothing
// is laid out or scrolled, so page and offset positions are the client
// position.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_MOUSE_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_MOUSE_EVENT_H_

#include <cstdint>
#include <string>

#include "platform/renderer/dom/events/ui_event.h"

namespace velto::renderer {

struct MouseEventInit : EventModifierInit {
  double screen_x = 0;
  double screen_y = 0;
  double client_x = 0;
  double client_y = 0;
  int16_t button = 0;
  uint16_t buttons = 0;
  CefRefPtr<EventTarget> related_target;
  double movement_x = 0;
  double movement_y = 0;
};

class MouseEvent : public UIEvent {
 public:
  static CefRefPtr<MouseEvent> Create(std::u16string type,
                                      const MouseEventInit& init);
  static CefRefPtr<MouseEvent> CreateUninitialized();

  EventInterface interface() const override {
    return EventInterface::kMouseEvent;
  }
  double screen_x() const { return screen_x_; }
  double screen_y() const { return screen_y_; }
  double client_x() const { return client_x_; }
  double client_y() const { return client_y_; }
  double page_x() const { return client_x_; }
  double page_y() const { return client_y_; }
  double offset_x() const { return client_x_; }
  double offset_y() const { return client_y_; }
  double movement_x() const { return movement_x_; }
  double movement_y() const { return movement_y_; }
  int16_t button() const { return button_; }
  uint16_t buttons() const { return buttons_; }
  const EventModifiers& modifiers() const { return modifiers_; }
  bool GetModifierState(std::u16string_view key) const {
    return modifiers_.GetModifierState(key);
  }
  // The button, counted from 1.
  uint32_t which() const override { return static_cast<uint32_t>(button_ + 1); }
  // initMouseEvent(): nothing while the event is being dispatched.
  void InitMouseEvent(std::u16string type,
                      bool bubbles,
                      bool cancelable,
                      CefRefPtr<EventTarget> view,
                      int32_t detail,
                      double screen_x,
                      double screen_y,
                      double client_x,
                      double client_y,
                      bool ctrl_key,
                      bool alt_key,
                      bool shift_key,
                      bool meta_key,
                      int16_t button,
                      CefRefPtr<EventTarget> related_target);

 private:
  MouseEvent(std::u16string type, const MouseEventInit* init);
  ~MouseEvent() override;

  double screen_x_ = 0;
  double screen_y_ = 0;
  double client_x_ = 0;
  double client_y_ = 0;
  double movement_x_ = 0;
  double movement_y_ = 0;
  int16_t button_ = 0;
  uint16_t buttons_ = 0;
  EventModifiers modifiers_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_MOUSE_EVENT_H_
