// CustomEvent: an Event with a detail the page chose. The detail is a
// script value, so the bindings hold it, in the slot left here.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_CUSTOM_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_CUSTOM_EVENT_H_

#include <memory>
#include <string>

#include "platform/renderer/dom/events/event.h"

namespace velto::renderer {

// A script value an event carries, in whatever form the engine needs; C++
// only keeps it with its event.
class EventScriptValue {
 public:
  virtual ~EventScriptValue() = default;
};

struct CustomEventInit : EventInit {
  std::shared_ptr<EventScriptValue> detail;  // null: null
};

class CustomEvent : public Event {
 public:
  static CefRefPtr<CustomEvent> Create(std::u16string type,
                                       const CustomEventInit& init);
  static CefRefPtr<CustomEvent> CreateUninitialized();

  EventInterface interface() const override {
    return EventInterface::kCustomEvent;
  }
  const std::shared_ptr<EventScriptValue>& detail() const { return detail_; }
  // initCustomEvent(): nothing while the event is being dispatched.
  void InitCustomEvent(std::u16string type,
                       bool bubbles,
                       bool cancelable,
                       std::shared_ptr<EventScriptValue> detail);

 private:
  CustomEvent(std::u16string type, const CustomEventInit* init);
  ~CustomEvent() override;

  std::shared_ptr<EventScriptValue> detail_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_CUSTOM_EVENT_H_
