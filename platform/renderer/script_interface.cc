/*
 * Walks the parent links of interface descriptions to settle questions of inheritance, and parses
 * property keys into array indices. A walk starts at the interface itself and stops at the first
 * match, so a derived interface's own indexed or named properties replace an ancestor's whole,
 * with no merging of single getters or setters. The walks end only if the parent chain has no
 * cycle.
 */
#include "platform/renderer/script_interface.h"

#include <string>

namespace velto::renderer {

bool ScriptInterface::Inherits(const ScriptInterface& ancestor) const {
  for (const ScriptInterface* current = this; current;
       current = current->parent) {
    // Interfaces are told apart by address, so a copy of a description does not match.
    if (current == &ancestor) {
      return true;
    }
  }
  return false;
}

const ScriptIndexedProperties* ScriptInterface::EffectiveIndexed() const {
  for (const ScriptInterface* current = this; current;
       current = current->parent) {
    if (current->indexed) {
      return current->indexed;
    }
  }
  return nullptr;
}

const ScriptNamedProperties* ScriptInterface::EffectiveNamed() const {
  for (const ScriptInterface* current = this; current;
       current = current->parent) {
    if (current->named) {
      return current->named;
    }
  }
  return nullptr;
}

const ScriptInterface& ScriptInterface::Root() const {
  const ScriptInterface* current = this;
  while (current->parent) {
    current = current->parent;
  }
  return *current;
}

bool ParseArrayIndex(const CefString& key, uint32_t* index) {
  const std::u16string text = key.ToString16();
  // At most 10 digits, no leading zero but "0" itself.
  if (text.empty() || text.size() > 10 ||
      (text[0] == u'0' && text.size() > 1)) {
    return false;
  }
  // Ten digits give at most 9999999999, too big for 32 bits but not for 64, so the value cannot
  // wrap before the range check.
  uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      return false;
    }
    value = value * 10 + static_cast<uint64_t>(c - u'0');
  }
  // 2^32 - 1 is a property name, not an index.
  if (value >= 0xFFFFFFFFull) {
    return false;
  }
  *index = static_cast<uint32_t>(value);
  return true;
}

}  // namespace velto::renderer
