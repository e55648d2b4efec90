/*
 * Builds attribute nodes and routes their value: while an element owns the node, reads and writes
 * go through that element, and value_ serves a node that has no owner.
 */
#include "platform/renderer/dom/attr.h"

#include <utility>

#include "platform/renderer/dom/element.h"

namespace velto::renderer::dom {

CefRefPtr<Attr> Attr::Create(Document& document,
                             Atom namespace_uri,
                             Atom prefix,
                             Atom local_name,
                             std::u16string value) {
  return CefRefPtr<Attr>(
      new Attr(&document, namespace_uri, prefix, local_name, std::move(value)));
}

Attr::Attr(Document* document,
           Atom namespace_uri,
           Atom prefix,
           Atom local_name,
           std::u16string value)
    : Node(document, Type::kAttribute),
      namespace_uri_(namespace_uri),
      prefix_(prefix),
      local_name_(local_name),
      value_(std::move(value)) {}

std::u16string Attr::QualifiedName() const {
  if (!prefix_) {
    return local_name_.str();
  }
  return prefix_.str() + u":" + local_name_.str();
}

std::u16string Attr::Value() const {
  // An owner without a matching entry is not an error: the read falls through to value_.
  if (owner_element_) {
    if (const Attribute* attribute = owner_element_->FindAttribute(*this)) {
      return attribute->value;
    }
  }
  return value_;
}

void Attr::SetValue(std::u16string value) {
  if (!owner_element_) {
    value_ = std::move(value);
    return;
  }
  // value_ is not written on this path, since Value() reads the element's entry first.
  owner_element_->ChangeAttribute(*this, value);
}

}  // namespace velto::renderer::dom
