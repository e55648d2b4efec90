#include "platform/renderer/dom/events/keyboard_event.h"

#include <utility>

namespace velto::renderer {

// static
CefRefPtr<KeyboardEvent> KeyboardEvent::Create(std::u16string type,
                                               const KeyboardEventInit& init) {
  return CefRefPtr<KeyboardEvent>(new KeyboardEvent(std::move(type), &init));
}

// static
CefRefPtr<KeyboardEvent> KeyboardEvent::CreateUninitialized() {
  return CefRefPtr<KeyboardEvent>(new KeyboardEvent(std::u16string(), nullptr));
}

KeyboardEvent::KeyboardEvent(std::u16string type, const KeyboardEventInit* init)
    : UIEvent(std::move(type), init) {
  if (!init)
    return;
  key_ = init->key;
  code_ = init->code;
  location_ = init->location;
  repeat_ = init->repeat;
  is_composing_ = init->is_composing;
  char_code_ = init->char_code;
  key_code_ = init->key_code;
  modifiers_ = static_cast<const EventModifiers&>(*init);
}

KeyboardEvent::~KeyboardEvent() = default;

void KeyboardEvent::InitKeyboardEvent(std::u16string type,
                                      bool bubbles,
                                      bool cancelable,
                                      CefRefPtr<EventTarget> view,
                                      std::u16string key,
                                      uint32_t location,
                                      bool ctrl_key,
                                      bool alt_key,
                                      bool shift_key,
                                      bool meta_key) {
  if (dispatch_flag())
    return;
  InitializeUIEvent(std::move(type), bubbles, cancelable, std::move(view), 0);
  key_ = std::move(key);
  location_ = location;
  modifiers_.ctrl_key = ctrl_key;
  modifiers_.alt_key = alt_key;
  modifiers_.shift_key = shift_key;
  modifiers_.meta_key = meta_key;
}

}  // namespace velto::renderer
