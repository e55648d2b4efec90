/*
 * Chooses the next target by the event's type string alone, so a load event made by a page stops
 * here too.
 */
#include "platform/renderer/dom/events/document_event_parent.h"

#include "platform/renderer/dom/events/event.h"

namespace velto::renderer {

EventTarget* DocumentEventParent::GetTheParent(const Event& event) const {
  if (event.type() == u"load")
    return nullptr;
  return window_.get();
}

}  // namespace velto::renderer
