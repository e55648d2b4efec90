// A document's "get the parent": its window, for every event but load,
// while it has a browsing context. The document names its window as an
// EventTarget and knows nothing more of it.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_DOCUMENT_EVENT_PARENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_DOCUMENT_EVENT_PARENT_H_

#include <utility>

#include "platform/common/weak_ptr.h"
#include "platform/renderer/dom/events/event_target.h"

namespace velto::renderer {

class Event;

class DocumentEventParent {
 public:
  // Set when the document gets its browsing context, cleared (null) when it
  // loses it. Weak: the window holds the document, not the other way.
  void SetWindow(WeakPtr<EventTarget> window) { window_ = std::move(window); }
  EventTarget* window() const { return window_.get(); }

  // For Document::GetTheParent: a load event stops at the document (so a
  // document's load never reaches the window's load listeners).
  EventTarget* GetTheParent(const Event& event) const;

 private:
  WeakPtr<EventTarget> window_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_DOCUMENT_EVENT_PARENT_H_
