// The DOM's EventTarget: its event listener list, add and remove with their
// flattening and duplicate rules, dispatchEvent(), and the hooks the event
// algorithms ask of each kind of target (its parent, its activation
// behaviour). Window, Document, every Node and XMLHttpRequest derive from it.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_EVENT_TARGET_H_
#define PLATFORM_RENDERER_DOM_EVENTS_EVENT_TARGET_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/events/event_listener.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

class Event;

struct EventListenerOptions {
  bool capture = false;
};

struct AddEventListenerOptions : EventListenerOptions {
  std::optional<bool> passive;  // absent: the target's default for the type
  bool once = false;
};

// The DOM's "event listener". Shared, so that a dispatch that cloned the
// list sees one removed since (it does not run).
struct EventListenerEntry {
  std::u16string type;
  CefRefPtr<EventListener> callback;
  bool capture = false;
  bool passive = false;
  bool once = false;
  bool removed = false;
};

enum class DispatchEventResult {
  kNotCanceled,
  kCanceled,
  // Already being dispatched, or never initialized: the bindings throw an
  // InvalidStateError.
  kInvalidState,
};

class EventTarget : public ScriptWrappable {
 public:
  // new EventTarget(): a target of its own, with no parent.
  static CefRefPtr<EventTarget> Create();

  // addEventListener(type, callback, options): a boolean options is capture.
  void AddEventListener(
      std::u16string type,
      CefRefPtr<EventListener> callback,
      const std::variant<bool, AddEventListenerOptions>& options = false);
  void RemoveEventListener(
      std::u16string_view type,
      const EventListener* callback,
      const std::variant<bool, EventListenerOptions>& options = false);
  // dispatchEvent(event): dispatched as untrusted.
  DispatchEventResult DispatchEvent(Event& event);

  // The algorithms behind those, for HTML's event handlers and for dispatch
  // (once). Adding is a no-op without a callback or for a duplicate (same
  // type, callback and capture).
  void AddAnEventListener(EventListenerEntry listener);
  void RemoveAnEventListener(EventListenerEntry& listener);
  const std::vector<std::shared_ptr<EventListenerEntry>>& event_listener_list()
      const {
    return listeners_;
  }

  // HTML's event handler map: the listener of each event handler that has
  // been set (the bindings' kind, which knows the handler's value), null
  // for none yet.
  EventListener* GetEventHandlerListener(const std::u16string& name) const;
  void SetEventHandlerListener(const std::u16string& name,
                               CefRefPtr<EventListener> listener);

  // "Get the parent": where the event goes next, null at the top. A node's
  // is its parent; a document's its window (see DocumentEventParent).
  virtual EventTarget* GetTheParent(const Event& event);
  // Dispatch treats nodes and windows as one tree; any other parent (none
  // yet) takes the event as a target of its own.
  virtual bool IsNode() const;
  virtual bool IsWindow() const;
  // passive's default when a listener leaves it out: true for touch and
  // wheel listeners on a window and a document's top nodes.
  virtual bool DefaultPassiveValue(std::u16string_view type) const;
  // A click (a MouseEvent named click) runs the activation behaviour of the
  // nearest target on its path that has one, after dispatch, unless it was
  // canceled; checkboxes and radios change before the listeners run (legacy
  // pre-activation) and change back when canceled.
  virtual bool HasActivationBehavior() const;
  virtual void RunActivationBehavior(Event& event);
  virtual void RunLegacyPreActivationBehavior();
  virtual void RunLegacyCanceledActivationBehavior();

 protected:
  EventTarget();
  ~EventTarget() override;

 private:
  std::vector<std::shared_ptr<EventListenerEntry>> listeners_;
  std::unordered_map<std::u16string, CefRefPtr<EventListener>> event_handlers_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_EVENT_TARGET_H_
