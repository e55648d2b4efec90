/*
 * Makes events that carry a shared script value, either ready to dispatch from an init struct or
 * blank from a null one. A blank event stays uninitialized, with an empty type and null detail,
 * until InitCustomEvent() fills it in.
 */
#include "platform/renderer/dom/events/custom_event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<CustomEvent> CustomEvent::Create(std::u16string type,
                                           const CustomEventInit& init) {
  return CefRefPtr<CustomEvent>(new CustomEvent(std::move(type), &init));
}

// static
CefRefPtr<CustomEvent> CustomEvent::CreateUninitialized() {
  return CefRefPtr<CustomEvent>(new CustomEvent(std::u16string(), nullptr));
}

CustomEvent::CustomEvent(std::u16string type, const CustomEventInit* init)
    : Event(std::move(type), init) {
  if (init)
    detail_ = init->detail;
}

CustomEvent::~CustomEvent() = default;

void CustomEvent::InitCustomEvent(std::u16string type,
                                  bool bubbles,
                                  bool cancelable,
                                  std::shared_ptr<EventScriptValue> detail) {
  if (dispatch_flag())
    return;
  // Initialize() knows nothing of the detail, so it is replaced separately; passing null drops the
  // old one.
  Initialize(std::move(type), bubbles, cancelable);
  detail_ = std::move(detail);
}

}  // namespace velto::renderer
