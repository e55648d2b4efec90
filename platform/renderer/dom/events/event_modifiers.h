// The modifier keys a MouseEvent or KeyboardEvent carries, as
// EventModifierInit names them, and getModifierState() over them.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_EVENT_MODIFIERS_H_
#define PLATFORM_RENDERER_DOM_EVENTS_EVENT_MODIFIERS_H_

#include <string_view>

namespace velto::renderer {

struct EventModifiers {
  bool ctrl_key = false;
  bool shift_key = false;
  bool alt_key = false;
  bool meta_key = false;
  bool modifier_alt_graph = false;
  bool modifier_caps_lock = false;
  bool modifier_fn = false;
  bool modifier_fn_lock = false;
  bool modifier_hyper = false;
  bool modifier_num_lock = false;
  bool modifier_scroll_lock = false;
  bool modifier_super = false;
  bool modifier_symbol = false;
  bool modifier_symbol_lock = false;

  // getModifierState(key): "Control", "Shift", "CapsLock", ...; false for a
  // key that is no modifier. Case-sensitive, as key values are.
  bool GetModifierState(std::u16string_view key) const;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_EVENT_MODIFIERS_H_
