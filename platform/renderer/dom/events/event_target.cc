/*
 * Keeps a target's listeners in the order they were added, and its event handlers by name in a
 * separate map. Adding flattens the options into one entry and drops null callbacks and
 * duplicates. Dispatch walks a copy of the list whose entries are shared with this one, so a
 * removal reaches a dispatch under way. The virtual methods give the answers of a plain target,
 * with no parent and no activation.
 */
#include "platform/renderer/dom/events/event_target.h"

#include <algorithm>
#include <utility>

#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/events/event_dispatch.h"

namespace velto::renderer {
namespace {

// A target that is nothing more, as `new EventTarget()` makes.
class PlainEventTarget final : public EventTarget {};

// Type, callback and capture identify a listener; once and passive do not. Adding the same click
// callback again with once set changes nothing, but adding it with the other capture value makes a
// second entry.
bool SameListener(const EventListenerEntry& entry,
                  std::u16string_view type,
                  const EventListener& callback,
                  bool capture) {
  return entry.type == type && entry.capture == capture &&
         entry.callback->SameCallbackAs(callback);
}

}  // namespace

// static
CefRefPtr<EventTarget> EventTarget::Create() {
  return CefRefPtr<EventTarget>(new PlainEventTarget());
}

EventTarget::EventTarget() = default;

EventTarget::~EventTarget() = default;

void EventTarget::AddEventListener(
    std::u16string type,
    CefRefPtr<EventListener> callback,
    const std::variant<bool, AddEventListenerOptions>& options) {
  // "Flatten more": a boolean is capture alone.
  EventListenerEntry listener;
  listener.type = std::move(type);
  listener.callback = std::move(callback);
  if (const bool* capture = std::get_if<bool>(&options)) {
    listener.capture = *capture;
    // |type| has been moved from by now, so the default is looked up with the entry's own copy.
    listener.passive = DefaultPassiveValue(listener.type);
  } else {
    const auto& dictionary = std::get<AddEventListenerOptions>(options);
    listener.capture = dictionary.capture;
    listener.once = dictionary.once;
    // An explicit false wins over the default; only an unset value takes it.
    listener.passive =
        dictionary.passive.value_or(DefaultPassiveValue(listener.type));
  }
  AddAnEventListener(std::move(listener));
}

void EventTarget::AddAnEventListener(EventListenerEntry listener) {
  // This must come before the loop, which dereferences the callback.
  if (!listener.callback)
    return;
  for (const auto& entry : listeners_) {
    if (SameListener(*entry, listener.type, *listener.callback,
                     listener.capture)) {
      return;
    }
  }
  listeners_.push_back(
      std::make_shared<EventListenerEntry>(std::move(listener)));
}

void EventTarget::RemoveEventListener(
    std::u16string_view type,
    const EventListener* callback,
    const std::variant<bool, EventListenerOptions>& options) {
  if (!callback)
    return;
  bool capture = std::holds_alternative<bool>(options)
                     ? std::get<bool>(options)
                     : std::get<EventListenerOptions>(options).capture;
  for (const auto& entry : listeners_) {
    if (SameListener(*entry, type, *callback, capture)) {
      RemoveAnEventListener(*entry);
      // The erase has invalidated the loop's iterators, so the loop must end here. No second match
      // can exist, since adding refuses duplicates.
      return;
    }
  }
}

void EventTarget::RemoveAnEventListener(EventListenerEntry& listener) {
  // A dispatch that cloned the list holds the entry still: the flag tells
  // it not to run.
  listener.removed = true;
  // Matched by address, as |listener| is the entry itself. The erase may free it, so it must not
  // be touched afterwards.
  auto found =
      std::find_if(listeners_.begin(), listeners_.end(),
                   [&](const auto& entry) { return entry.get() == &listener; });
  if (found != listeners_.end())
    listeners_.erase(found);
}

DispatchEventResult EventTarget::DispatchEvent(Event& event) {
  if (event.dispatch_flag() || !event.initialized_flag())
    return DispatchEventResult::kInvalidState;
  // An event that was fired as trusted loses that when it is sent again this way, and with it the
  // fallback to legacy event names.
  event.set_is_trusted(false);
  return Dispatch(event, *this) ? DispatchEventResult::kNotCanceled
                                : DispatchEventResult::kCanceled;
}

// Null ends the path that dispatch builds.
EventTarget* EventTarget::GetTheParent(const Event& event) {
  return nullptr;
}

bool EventTarget::IsNode() const {
  return false;
}

bool EventTarget::IsWindow() const {
  return false;
}

bool EventTarget::DefaultPassiveValue(std::u16string_view type) const {
  return false;
}

bool EventTarget::HasActivationBehavior() const {
  return false;
}

// Dispatch calls these three only on a target whose HasActivationBehavior() is true: the
// pre-activation step before the listeners, then one of the other two, depending on whether the
// event was canceled.
void EventTarget::RunActivationBehavior(Event& event) {}

void EventTarget::RunLegacyPreActivationBehavior() {}

void EventTarget::RunLegacyCanceledActivationBehavior() {}

EventListener* EventTarget::GetEventHandlerListener(
    const std::u16string& name) const {
  auto it = event_handlers_.find(name);
  // The map keeps the reference, so a caller that needs the listener after the handler changes
  // must take its own.
  return it != event_handlers_.end() ? it->second.get() : nullptr;
}

void EventTarget::SetEventHandlerListener(const std::u16string& name,
                                          CefRefPtr<EventListener> listener) {
  if (listener) {
    event_handlers_[name] = std::move(listener);
  } else {
    // Clearing a handler that was never set does nothing.
    event_handlers_.erase(name);
  }
}

}  // namespace velto::renderer
