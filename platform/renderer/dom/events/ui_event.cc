#include "platform/renderer/dom/events/ui_event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<UIEvent> UIEvent::Create(std::u16string type,
                                   const UIEventInit& init) {
  return CefRefPtr<UIEvent>(new UIEvent(std::move(type), &init));
}

// static
CefRefPtr<UIEvent> UIEvent::CreateUninitialized() {
  return CefRefPtr<UIEvent>(new UIEvent(std::u16string(), nullptr));
}

UIEvent::UIEvent(std::u16string type, const UIEventInit* init)
    : Event(std::move(type), init) {
  if (init) {
    view_ = init->view;
    detail_ = init->detail;
  }
}

UIEvent::~UIEvent() = default;

void UIEvent::InitUIEvent(std::u16string type,
                          bool bubbles,
                          bool cancelable,
                          CefRefPtr<EventTarget> view,
                          int32_t detail) {
  if (dispatch_flag())
    return;
  InitializeUIEvent(std::move(type), bubbles, cancelable, std::move(view),
                    detail);
}

void UIEvent::InitializeUIEvent(std::u16string type,
                                bool bubbles,
                                bool cancelable,
                                CefRefPtr<EventTarget> view,
                                int32_t detail) {
  Initialize(std::move(type), bubbles, cancelable);
  view_ = std::move(view);
  detail_ = detail;
}

}  // namespace velto::renderer
