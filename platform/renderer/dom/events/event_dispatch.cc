#include "platform/renderer/dom/events/event_dispatch.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/renderer/dom/events/event_target.h"
#include "platform/renderer/dom/events/mouse_event.h"

namespace velto::renderer {
namespace {

enum class ListenerPhase { kCapturing, kBubbling };

using ListenerList = std::vector<std::shared_ptr<EventListenerEntry>>;

// The prefixed names of events that listeners of the old name still hear
// when none of the new name ran.
std::u16string_view LegacyEventType(std::u16string_view type) {
  const struct {
    std::u16string_view type;
    std::u16string_view legacy;
  } kLegacyTypes[] = {
      {u"animationend", u"webkitAnimationEnd"},
      {u"animationiteration", u"webkitAnimationIteration"},
      {u"animationstart", u"webkitAnimationStart"},
      {u"transitionend", u"webkitTransitionEnd"},
  };
  for (const auto& entry : kLegacyTypes) {
    if (entry.type == type)
      return entry.legacy;
  }
  return {};
}

// Without shadow trees, retargeting gives back what it is given.
EventTarget* Retarget(EventTarget* a, EventTarget& b) {
  return a;
}

void AppendToEventPath(Event& event,
                       EventTarget& invocation_target,
                       EventTarget* shadow_adjusted_target,
                       EventTarget* related_target,
                       bool slot_in_closed_tree) {
  EventPathEntry entry;
  entry.invocation_target = &invocation_target;
  entry.shadow_adjusted_target = shadow_adjusted_target;
  entry.related_target = related_target;
  entry.slot_in_closed_tree = slot_in_closed_tree;
  event.path().push_back(std::move(entry));
}

bool InnerInvoke(Event& event,
                 const ListenerList& listeners,
                 ListenerPhase phase) {
  bool found = false;
  for (const auto& listener : listeners) {
    // Removed since the list was cloned (by an earlier listener): it does
    // not run.
    if (listener->removed || event.type() != listener->type)
      continue;
    found = true;
    if ((phase == ListenerPhase::kCapturing && !listener->capture) ||
        (phase == ListenerPhase::kBubbling && listener->capture)) {
      continue;
    }
    if (listener->once)
      event.current_target()->RemoveAnEventListener(*listener);
    if (listener->passive)
      event.set_in_passive_listener_flag(true);
    listener->callback->Invoke(event);
    event.set_in_passive_listener_flag(false);
    if (event.stop_immediate_propagation_flag())
      break;
  }
  return found;
}

void Invoke(Event& event, size_t index, ListenerPhase phase) {
  const std::vector<EventPathEntry>& path = event.path();
  // The target is the nearest struct at or before this one that has one.
  for (size_t i = index + 1; i-- > 0;) {
    if (path[i].shadow_adjusted_target) {
      event.set_target(path[i].shadow_adjusted_target);
      break;
    }
  }
  event.set_related_target(path[index].related_target);
  if (event.stop_propagation_flag())
    return;
  // A copy of the path's target, which a listener may drop from the path's
  // vector no more than it can from the event: nothing else does.
  CefRefPtr<EventTarget> current = path[index].invocation_target;
  event.set_current_target(current);
  // Listeners added from here on do not run for this event.
  ListenerList listeners = current->event_listener_list();
  bool found = InnerInvoke(event, listeners, phase);
  if (!found && event.is_trusted()) {
    std::u16string_view legacy = LegacyEventType(event.type());
    if (legacy.empty())
      return;
    std::u16string original = event.type();
    event.set_type(std::u16string(legacy));
    InnerInvoke(event, listeners, phase);
    event.set_type(std::move(original));
  }
}

// Appends the target and each parent in turn to the event's path, and
// returns the target whose activation behaviour a click runs (null if none).
EventTarget* BuildEventPath(Event& event,
                            EventTarget& target,
                            EventTarget& override_target) {
  EventTarget* activation_target = nullptr;
  AppendToEventPath(event, target, &override_target,
                    Retarget(event.related_target(), target), false);
  bool is_activation_event = event.interface() == EventInterface::kMouseEvent &&
                             event.type() == u"click";
  if (is_activation_event && target.HasActivationBehavior())
    activation_target = &target;

  CefRefPtr<EventTarget> parent = target.GetTheParent(event);
  while (parent) {
    EventTarget* related_target = Retarget(event.related_target(), *parent);
    if (parent->IsWindow() || parent->IsNode()) {
      // Only a bubbling click activates an ancestor.
      if (is_activation_event && event.bubbles() && !activation_target &&
          parent->HasActivationBehavior()) {
        activation_target = parent.get();
      }
      AppendToEventPath(event, *parent, nullptr, related_target, false);
    } else if (parent.get() == related_target) {
      parent = nullptr;
    } else {
      // A parent that is neither node nor window is a target of its own.
      if (is_activation_event && !activation_target &&
          parent->HasActivationBehavior()) {
        activation_target = parent.get();
      }
      AppendToEventPath(event, *parent, parent.get(), related_target, false);
    }
    if (parent)
      parent = parent->GetTheParent(event);
  }
  return activation_target;
}

// Capture listeners from the top of the path down, then bubble listeners
// back up; at a target both, in those turns.
void InvokeEventPath(Event& event) {
  const size_t path_size = event.path().size();
  for (size_t i = path_size; i-- > 0;) {
    event.set_event_phase(event.path()[i].shadow_adjusted_target
                              ? Event::Phase::kAtTarget
                              : Event::Phase::kCapturing);
    Invoke(event, i, ListenerPhase::kCapturing);
  }
  for (size_t i = 0; i < path_size; ++i) {
    if (event.path()[i].shadow_adjusted_target) {
      event.set_event_phase(Event::Phase::kAtTarget);
    } else {
      if (!event.bubbles())
        continue;
      event.set_event_phase(Event::Phase::kBubbling);
    }
    Invoke(event, i, ListenerPhase::kBubbling);
  }
}

}  // namespace

bool Dispatch(Event& event, EventTarget& target, EventTarget* target_override) {
  // Listeners may drop every other reference to the event, the target or
  // the target to activate.
  CefRefPtr<Event> protect_event(&event);
  CefRefPtr<EventTarget> protect_target(&target);
  CefRefPtr<EventTarget> activation_target;
  event.set_dispatch_flag(true);
  EventTarget* related_target = Retarget(event.related_target(), target);
  // An event whose related target is its target (and only so after
  // retargeting) goes nowhere.
  if (&target != related_target || &target == event.related_target()) {
    activation_target = BuildEventPath(
        event, target, target_override ? *target_override : target);
    if (activation_target)
      activation_target->RunLegacyPreActivationBehavior();
    InvokeEventPath(event);
  }
  event.set_event_phase(Event::Phase::kNone);
  event.set_current_target(nullptr);
  event.path().clear();
  event.set_dispatch_flag(false);
  event.ClearPropagationFlags();
  // No shadow tree, so the targets stay set: "clear targets" never applies.
  if (activation_target) {
    if (!event.default_prevented())
      activation_target->RunActivationBehavior(event);
    else
      activation_target->RunLegacyCanceledActivationBehavior();
  }
  return !event.default_prevented();
}

bool FireEvent(std::u16string type,
               EventTarget& target,
               const EventInit& init,
               EventTarget* target_override) {
  CefRefPtr<Event> event = Event::Create(std::move(type), init);
  return FireEvent(*event, target, target_override);
}

bool FireEvent(Event& event,
               EventTarget& target,
               EventTarget* target_override) {
  event.set_is_trusted(true);
  return Dispatch(event, target, target_override);
}

bool FireSyntheticPointerEvent(std::u16string type,
                               EventTarget& target,
                               bool not_trusted,
                               CefRefPtr<EventTarget> view) {
  MouseEventInit init;
  init.bubbles = true;
  init.cancelable = true;
  init.composed = true;
  init.view = std::move(view);
  CefRefPtr<MouseEvent> event = MouseEvent::Create(std::move(type), init);
  event->set_is_trusted(!not_trusted);
  return Dispatch(*event, target);
}

}  // namespace velto::renderer
