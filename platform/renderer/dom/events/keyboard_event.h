// KeyboardEvent: the key (its value and physical code), where on the
// keyboard, its modifiers, and the legacy key and char codes.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_KEYBOARD_EVENT_H_
#define PLATFORM_RENDERER_DOM_EVENTS_KEYBOARD_EVENT_H_

#include <cstdint>
#include <string>

#include "platform/renderer/dom/events/ui_event.h"

namespace velto::renderer {

struct KeyboardEventInit : EventModifierInit {
  std::u16string key;
  std::u16string code;
  uint32_t location = 0;
  bool repeat = false;
  bool is_composing = false;
  uint32_t char_code = 0;
  uint32_t key_code = 0;
};

class KeyboardEvent : public UIEvent {
 public:
  // KeyboardEvent's location constants.
  static constexpr uint32_t kDomKeyLocationStandard = 0;
  static constexpr uint32_t kDomKeyLocationLeft = 1;
  static constexpr uint32_t kDomKeyLocationRight = 2;
  static constexpr uint32_t kDomKeyLocationNumpad = 3;

  static CefRefPtr<KeyboardEvent> Create(std::u16string type,
                                         const KeyboardEventInit& init);
  static CefRefPtr<KeyboardEvent> CreateUninitialized();

  EventInterface interface() const override {
    return EventInterface::kKeyboardEvent;
  }
  const std::u16string& key() const { return key_; }
  const std::u16string& code() const { return code_; }
  uint32_t location() const { return location_; }
  bool repeat() const { return repeat_; }
  bool is_composing() const { return is_composing_; }
  uint32_t char_code() const { return char_code_; }
  uint32_t key_code() const { return key_code_; }
  const EventModifiers& modifiers() const { return modifiers_; }
  bool GetModifierState(std::u16string_view key) const {
    return modifiers_.GetModifierState(key);
  }
  // keydown and keyup carry a key code, keypress a char code.
  uint32_t which() const override { return key_code_ ? key_code_ : char_code_; }
  // initKeyboardEvent(): nothing while the event is being dispatched.
  void InitKeyboardEvent(std::u16string type,
                         bool bubbles,
                         bool cancelable,
                         CefRefPtr<EventTarget> view,
                         std::u16string key,
                         uint32_t location,
                         bool ctrl_key,
                         bool alt_key,
                         bool shift_key,
                         bool meta_key);

 private:
  KeyboardEvent(std::u16string type, const KeyboardEventInit* init);
  ~KeyboardEvent() override;

  std::u16string key_;
  std::u16string code_;
  uint32_t location_ = 0;
  bool repeat_ = false;
  bool is_composing_ = false;
  uint32_t char_code_ = 0;
  uint32_t key_code_ = 0;
  EventModifiers modifiers_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_KEYBOARD_EVENT_H_
