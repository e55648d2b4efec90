#include "platform/renderer/dom/events/before_unload_event.h"

namespace velto::renderer {

namespace {

constexpr EventInit kInit{.cancelable = true};

}  // namespace

// static
CefRefPtr<BeforeUnloadEvent> BeforeUnloadEvent::Create() {
  return CefRefPtr<BeforeUnloadEvent>(new BeforeUnloadEvent());
}

BeforeUnloadEvent::BeforeUnloadEvent() : Event(u"beforeunload", &kInit) {}

BeforeUnloadEvent::~BeforeUnloadEvent() = default;

}  // namespace velto::renderer
