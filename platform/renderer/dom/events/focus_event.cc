#include "platform/renderer/dom/events/focus_event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<FocusEvent> FocusEvent::Create(std::u16string type,
                                         const FocusEventInit& init) {
  return CefRefPtr<FocusEvent>(new FocusEvent(std::move(type), &init));
}

// static
CefRefPtr<FocusEvent> FocusEvent::CreateUninitialized() {
  return CefRefPtr<FocusEvent>(new FocusEvent(std::u16string(), nullptr));
}

FocusEvent::FocusEvent(std::u16string type, const FocusEventInit* init)
    : UIEvent(std::move(type), init) {
  if (init)
    set_related_target(init->related_target);
}

FocusEvent::~FocusEvent() = default;

}  // namespace velto::renderer
