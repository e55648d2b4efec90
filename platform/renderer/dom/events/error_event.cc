/*
 * Makes an event that keeps a copy of its whole init struct for the accessors; the flags in that
 * copy do not follow a later InitEvent().
 */
#include "platform/renderer/dom/events/error_event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<ErrorEvent> ErrorEvent::Create(std::u16string type,
                                         const ErrorEventInit& init) {
  return CefRefPtr<ErrorEvent>(new ErrorEvent(std::move(type), init));
}

ErrorEvent::ErrorEvent(std::u16string type, const ErrorEventInit& init)
    : Event(std::move(type), &init), init_(init) {}

ErrorEvent::~ErrorEvent() = default;

}  // namespace velto::renderer
