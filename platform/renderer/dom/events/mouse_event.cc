#include "platform/renderer/dom/events/mouse_event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<MouseEvent> MouseEvent::Create(std::u16string type,
                                         const MouseEventInit& init) {
  return CefRefPtr<MouseEvent>(new MouseEvent(std::move(type), &init));
}

// static
CefRefPtr<MouseEvent> MouseEvent::CreateUninitialized() {
  return CefRefPtr<MouseEvent>(new MouseEvent(std::u16string(), nullptr));
}

MouseEvent::MouseEvent(std::u16string type, const MouseEventInit* init)
    : UIEvent(std::move(type), init) {
  if (!init)
    return;
  screen_x_ = init->screen_x;
  screen_y_ = init->screen_y;
  client_x_ = init->client_x;
  client_y_ = init->client_y;
  movement_x_ = init->movement_x;
  movement_y_ = init->movement_y;
  button_ = init->button;
  buttons_ = init->buttons;
  modifiers_ = static_cast<const EventModifiers&>(*init);
  set_related_target(init->related_target);
}

MouseEvent::~MouseEvent() = default;

void MouseEvent::InitMouseEvent(std::u16string type,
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
                                CefRefPtr<EventTarget> related_target) {
  if (dispatch_flag())
    return;
  InitializeUIEvent(std::move(type), bubbles, cancelable, std::move(view),
                    detail);
  screen_x_ = screen_x;
  screen_y_ = screen_y;
  client_x_ = client_x;
  client_y_ = client_y;
  modifiers_.ctrl_key = ctrl_key;
  modifiers_.alt_key = alt_key;
  modifiers_.shift_key = shift_key;
  modifiers_.meta_key = meta_key;
  button_ = button;
  set_related_target(std::move(related_target));
}

}  // namespace velto::renderer
