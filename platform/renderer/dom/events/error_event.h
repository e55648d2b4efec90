// ErrorEvent: what a script's uncaught error tells window's error
// listeners and onerror. The error value is a script value, held by the
// bindings in the slot left here.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_ERROR_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_ERROR_EVENT_H_

#include <memory>
#include <string>

#include "platform/renderer/dom/events/custom_event.h"
#include "platform/renderer/dom/events/event.h"

namespace velto::renderer {

struct ErrorEventInit : EventInit {
  std::u16string message;
  std::u16string filename;
  int lineno = 0;
  int colno = 0;
  std::shared_ptr<EventScriptValue> error;  // null: undefined
};

class ErrorEvent : public Event {
 public:
  static CefRefPtr<ErrorEvent> Create(std::u16string type,
                                      const ErrorEventInit& init);

  EventInterface interface() const override {
    return EventInterface::kErrorEvent;
  }
  const std::u16string& message() const { return init_.message; }
  const std::u16string& filename() const { return init_.filename; }
  int lineno() const { return init_.lineno; }
  int colno() const { return init_.colno; }
  const std::shared_ptr<EventScriptValue>& error() const { return init_.error; }

 private:
  ErrorEvent(std::u16string type, const ErrorEventInit& init);
  ~ErrorEvent() override;

  ErrorEventInit init_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_ERROR_EVENT_H_
