// The DOM's Event: its type and flags, the targets dispatch moves it
// through, and the path dispatch builds for it.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_EVENT_H_

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/events/event_target.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

// The interface an event was made as, for the bindings to pick its
// prototype and for dispatch to know a click from a MouseEvent.
enum class EventInterface {
  kEvent,
  kCustomEvent,
  kUIEvent,
  kMouseEvent,
  kKeyboardEvent,
  kFocusEvent,
  kErrorEvent,
  kBeforeUnloadEvent,
};

struct EventInit {
  bool bubbles = false;
  bool cancelable = false;
  bool composed = false;
};

// One struct of an event's path, as dispatch appends it. Without shadow
// trees the shadow fields stay false; they are kept so that composedPath()
// is the whole algorithm.
struct EventPathEntry {
  CefRefPtr<EventTarget> invocation_target;
  bool invocation_target_in_shadow_tree = false;
  // Non-null where the event is at its target: the target itself (or the
  // legacy override), and any non-node, non-window parent.
  CefRefPtr<EventTarget> shadow_adjusted_target;
  CefRefPtr<EventTarget> related_target;
  bool root_of_closed_tree = false;
  bool slot_in_closed_tree = false;
};

class Event : public ScriptWrappable {
 public:
  enum class Phase { kNone = 0, kCapturing = 1, kAtTarget = 2, kBubbling = 3 };

  // new Event(type, init): initialized, not trusted.
  static CefRefPtr<Event> Create(std::u16string type, const EventInit& init);
  // document.createEvent("Event"): uninitialized, its type empty, until
  // initEvent().
  static CefRefPtr<Event> CreateUninitialized();

  virtual EventInterface interface() const { return EventInterface::kEvent; }

  const std::u16string& type() const { return type_; }
  EventTarget* target() const { return target_.get(); }
  EventTarget* src_element() const { return target_.get(); }
  EventTarget* current_target() const { return current_target_.get(); }
  // Exposed by MouseEvent and FocusEvent; dispatch moves it with the
  // target for every event.
  EventTarget* related_target() const { return related_target_.get(); }
  Phase event_phase() const { return phase_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  bool composed() const { return composed_; }
  bool is_trusted() const { return is_trusted_; }
  bool default_prevented() const { return canceled_; }
  // DOMHighResTimeStamp: milliseconds from |time_origin| (the window's) to
  // the event's creation.
  double TimeStamp(std::chrono::steady_clock::time_point time_origin) const;
  std::vector<CefRefPtr<EventTarget>> ComposedPath() const;

  void StopPropagation() { stop_propagation_ = true; }
  void StopImmediatePropagation() {
    stop_propagation_ = true;
    stop_immediate_propagation_ = true;
  }
  void PreventDefault() { SetCanceledFlag(); }
  bool cancel_bubble() const { return stop_propagation_; }
  // Setting true stops propagation; setting false does nothing.
  void set_cancel_bubble(bool value);
  bool return_value() const { return !canceled_; }
  // Setting false cancels, as preventDefault() does; true does nothing.
  void set_return_value(bool value);
  // initEvent(): nothing while the event is being dispatched.
  void InitEvent(std::u16string type, bool bubbles, bool cancelable);

  // State dispatch and the event's creators read and write.
  bool dispatch_flag() const { return dispatch_; }
  bool initialized_flag() const { return initialized_; }
  bool stop_propagation_flag() const { return stop_propagation_; }
  bool stop_immediate_propagation_flag() const {
    return stop_immediate_propagation_;
  }
  bool in_passive_listener_flag() const { return in_passive_listener_; }
  void set_dispatch_flag(bool value) { dispatch_ = value; }
  void set_in_passive_listener_flag(bool value) {
    in_passive_listener_ = value;
  }
  void set_is_trusted(bool value) { is_trusted_ = value; }
  void set_type(std::u16string type) { type_ = std::move(type); }
  void set_target(CefRefPtr<EventTarget> target);
  void set_related_target(CefRefPtr<EventTarget> target);
  void set_current_target(CefRefPtr<EventTarget> target);
  void set_event_phase(Phase phase) { phase_ = phase; }
  // After dispatch: the propagation flags go, the canceled flag stays.
  void ClearPropagationFlags();
  std::vector<EventPathEntry>& path() { return path_; }
  const std::vector<EventPathEntry>& path() const { return path_; }

 protected:
  // |init| null: uninitialized (see CreateUninitialized).
  Event(std::u16string type, const EventInit* init);
  ~Event() override;

  // The DOM's "initialize": for InitEvent and the subclasses' init*Event.
  void Initialize(std::u16string type, bool bubbles, bool cancelable);

 private:
  void SetCanceledFlag();

  std::u16string type_;
  CefRefPtr<EventTarget> target_;
  CefRefPtr<EventTarget> related_target_;
  CefRefPtr<EventTarget> current_target_;
  Phase phase_ = Phase::kNone;
  std::chrono::steady_clock::time_point created_;
  std::vector<EventPathEntry> path_;
  bool bubbles_ = false;
  bool cancelable_ = false;
  bool composed_ = false;
  bool is_trusted_ = false;
  bool stop_propagation_ = false;
  bool stop_immediate_propagation_ = false;
  bool canceled_ = false;
  bool in_passive_listener_ = false;
  bool initialized_ = false;
  bool dispatch_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_EVENT_H_
