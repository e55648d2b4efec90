/*
 * Holds the state that dispatch, listeners and the event's creator share. Dispatch fills the path
 * and moves the targets along it, while listeners set the stop and canceled flags that dispatch
 * reads between calls. ComposedPath() works from the path and the current target, so it is empty
 * once dispatch has cleared the path.
 */
#include "platform/renderer/dom/events/event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<Event> Event::Create(std::u16string type, const EventInit& init) {
  return CefRefPtr<Event>(new Event(std::move(type), &init));
}

// static
CefRefPtr<Event> Event::CreateUninitialized() {
  return CefRefPtr<Event>(new Event(std::u16string(), nullptr));
}

Event::Event(std::u16string type, const EventInit* init)
    : type_(std::move(type)), created_(std::chrono::steady_clock::now()) {
  if (init) {
    initialized_ = true;
    bubbles_ = init->bubbles;
    cancelable_ = init->cancelable;
    composed_ = init->composed;
  }
}

Event::~Event() = default;

double Event::TimeStamp(
    std::chrono::steady_clock::time_point time_origin) const {
  return std::chrono::duration<double, std::milli>(created_ - time_origin)
      .count();
}

void Event::set_cancel_bubble(bool value) {
  if (value)
    stop_propagation_ = true;
}

void Event::set_return_value(bool value) {
  if (!value)
    SetCanceledFlag();
}

void Event::SetCanceledFlag() {
  // A passive listener promised not to cancel; the promise is kept for it.
  if (cancelable_ && !in_passive_listener_)
    canceled_ = true;
}

void Event::InitEvent(std::u16string type, bool bubbles, bool cancelable) {
  if (dispatch_)
    return;
  Initialize(std::move(type), bubbles, cancelable);
}

void Event::Initialize(std::u16string type, bool bubbles, bool cancelable) {
  // Clears what an earlier dispatch left, so the event can be sent again. The composed flag,
  // related target and creation time stay as they were.
  initialized_ = true;
  stop_propagation_ = false;
  stop_immediate_propagation_ = false;
  canceled_ = false;
  is_trusted_ = false;
  target_ = nullptr;
  type_ = std::move(type);
  bubbles_ = bubbles;
  cancelable_ = cancelable;
}

void Event::set_target(CefRefPtr<EventTarget> target) {
  target_ = std::move(target);
}

void Event::set_related_target(CefRefPtr<EventTarget> target) {
  related_target_ = std::move(target);
}

void Event::set_current_target(CefRefPtr<EventTarget> target) {
  current_target_ = std::move(target);
}

// Dispatch reads default_prevented() after this call, so the canceled flag must survive it.
void Event::ClearPropagationFlags() {
  stop_propagation_ = false;
  stop_immediate_propagation_ = false;
}

std::vector<CefRefPtr<EventTarget>> Event::ComposedPath() const {
  std::vector<CefRefPtr<EventTarget>> composed;
  if (path_.empty())
    return composed;
  composed.push_back(current_target_);
  // Where the current target is, and how many closed shadow trees deep.
  int current_index = 0;
  int current_hidden_level = 0;
  // Scans from the outermost entry inwards. A closed root is counted before the comparison because
  // it lies inside its own tree; a slot is uncounted after it, because the slot is still inside.
  for (int index = static_cast<int>(path_.size()) - 1; index >= 0; --index) {
    if (path_[index].root_of_closed_tree)
      ++current_hidden_level;
    if (path_[index].invocation_target == current_target_) {
      current_index = index;
      break;
    }
    if (path_[index].slot_in_closed_tree)
      --current_hidden_level;
  }
  // Towards the target: what is not hidden from the current target.
  int hidden_level = current_hidden_level;
  // The limit only falls: once a scan has left a closed tree, another tree at the old depth stays
  // hidden. For the path button, closed root, host, window with the host current, the level is 0
  // and the root raises it to 1, so root and button are left out. With the button current the
  // level starts at 1 and all four are given.
  int max_hidden_level = current_hidden_level;
  std::vector<CefRefPtr<EventTarget>> before;
  for (int index = current_index - 1; index >= 0; --index) {
    if (path_[index].root_of_closed_tree)
      ++hidden_level;
    if (hidden_level <= max_hidden_level)
      before.push_back(path_[index].invocation_target);
    if (path_[index].slot_in_closed_tree) {
      --hidden_level;
      if (hidden_level < max_hidden_level)
        max_hidden_level = hidden_level;
    }
  }
  // |before| was gathered nearest first, so it goes in reversed: for a, b, c with c current it
  // holds b, a and the result is a, b, c.
  composed.insert(composed.begin(), before.rbegin(), before.rend());
  // Away from it.
  hidden_level = current_hidden_level;
  max_hidden_level = current_hidden_level;
  for (size_t index = current_index + 1; index < path_.size(); ++index) {
    // Going outwards the roles swap: a slot enters a closed tree and a root leaves it.
    if (path_[index].slot_in_closed_tree)
      ++hidden_level;
    if (hidden_level <= max_hidden_level)
      composed.push_back(path_[index].invocation_target);
    if (path_[index].root_of_closed_tree) {
      --hidden_level;
      if (hidden_level < max_hidden_level)
        max_hidden_level = hidden_level;
    }
  }
  return composed;
}

}  // namespace velto::renderer
