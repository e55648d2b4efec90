// One entry of an element's attribute list: the fields of an Attr, with
// the Attr node itself made only when script asks for it.
#ifndef PLATFORM_RENDERER_DOM_ATTRIBUTE_H_
#define PLATFORM_RENDERER_DOM_ATTRIBUTE_H_

#include <string>
#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/atom.h"

namespace velto::renderer::dom {

class Attr;

struct Attribute {
  Atom namespace_uri;
  Atom prefix;
  Atom local_name;
  std::u16string value;
  // The Attr node that stands for this entry, once one was asked for.
  CefRefPtr<Attr> node;

  bool Is(Atom local, Atom namespace_atom) const {
    return local_name == local && namespace_uri == namespace_atom;
  }
  // "prefix:local", or the local name without a prefix.
  std::u16string QualifiedName() const;
  bool QualifiedNameIs(std::u16string_view name) const;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ATTRIBUTE_H_
