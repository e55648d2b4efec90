/*
 * Finds a modifier's flag by its key name in a small table.
 */
#include "platform/renderer/dom/events/event_modifiers.h"

namespace velto::renderer {

bool EventModifiers::GetModifierState(std::u16string_view key) const {
  // The table copies this object's flags, so it has to be built on each call; a static one would
  // keep answering with the values of the first object asked.
  const struct {
    std::u16string_view key;
    bool state;
  } kModifiers[] = {
      {u"Control", ctrl_key},
      {u"Shift", shift_key},
      {u"Alt", alt_key},
      {u"Meta", meta_key},
      {u"AltGraph", modifier_alt_graph},
      {u"CapsLock", modifier_caps_lock},
      {u"Fn", modifier_fn},
      {u"FnLock", modifier_fn_lock},
      {u"Hyper", modifier_hyper},
      {u"NumLock", modifier_num_lock},
      {u"ScrollLock", modifier_scroll_lock},
      {u"Super", modifier_super},
      {u"Symbol", modifier_symbol},
      {u"SymbolLock", modifier_symbol_lock},
  };
  for (const auto& modifier : kModifiers) {
    if (modifier.key == key)
      return modifier.state;
  }
  return false;
}

}  // namespace velto::renderer
