// BeforeUnloadEvent: what the leave-page path fires at the window. A
// listener asks the user to stay by canceling it or by setting a non-empty
// returnValue.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_BEFORE_UNLOAD_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_BEFORE_UNLOAD_EVENT_H_

#include <string>
#include <utility>

#include "platform/renderer/dom/events/event.h"

namespace velto::renderer {

class BeforeUnloadEvent : public Event {
 public:
  // Trusted, cancelable, not bubbling.
  static CefRefPtr<BeforeUnloadEvent> Create();

  EventInterface interface() const override {
    return EventInterface::kBeforeUnloadEvent;
  }
  // A string here, not Event's boolean.
  const std::u16string& return_value() const { return return_value_; }
  void set_return_value(std::u16string value) {
    return_value_ = std::move(value);
  }
  bool AsksToStay() const {
    return default_prevented() || !return_value_.empty();
  }

 private:
  BeforeUnloadEvent();
  ~BeforeUnloadEvent() override;

  std::u16string return_value_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_BEFORE_UNLOAD_EVENT_H_
