/*
 * Builds and compares an entry's qualified name, with the comparison done in place so that a
 * lookup by name allocates no joined string.
 */
#include "platform/renderer/dom/attribute.h"

namespace velto::renderer::dom {

std::u16string Attribute::QualifiedName() const {
  if (!prefix) {
    return local_name.str();
  }
  return prefix.str() + u":" + local_name.str();
}

bool Attribute::QualifiedNameIs(std::u16string_view name) const {
  if (!prefix) {
    return local_name.view() == name;
  }
  std::u16string_view p = prefix.view();
  std::u16string_view l = local_name.view();
  // The length test must stay first, as it keeps name[p.size()] in range. "xml:id" passes it with
  // 3 + 1 + 2 = 6.
  return name.size() == p.size() + 1 + l.size() &&
         name.substr(0, p.size()) == p && name[p.size()] == u':' &&
         name.substr(p.size() + 1) == l;
}

}  // namespace velto::renderer::dom
