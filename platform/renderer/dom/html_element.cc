/*
 * Fixes the HTML namespace for its elements, leaves inner text to the functions of inner_text.h,
 * and passes a change of an optgroup's children up to the select above it.
 */
#include "platform/renderer/dom/html_element.h"

#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/inner_text.h"

namespace velto::renderer::dom {

CefRefPtr<HtmlElement> HtmlElement::Create(Document& document,
                                           Atom local_name,
                                           Atom prefix) {
  return CefRefPtr<HtmlElement>(new HtmlElement(&document, local_name, prefix));
}

HtmlElement::HtmlElement(Document* document, Atom local_name, Atom prefix)
    : Element(document, Names().html_namespace, prefix, local_name) {}

std::u16string HtmlElement::InnerText() const {
  return GetInnerText(*this);
}

void HtmlElement::SetInnerText(std::u16string_view text) {
  SetInnerTextSteps(*this, text);
}

void HtmlElement::ChildrenChanged() {
  static const Atom optgroup = Atom::Intern("optgroup");
  static const Atom select = Atom::Intern("select");
  if (local_name() != optgroup) {
    return;
  }
  // Only a direct select parent is told, as an optgroup deeper down adds no options to it. The
  // call is virtual, so the select's own handling runs.
  if (Element* parent = ParentElement();
      parent && parent->HasHtmlName(select)) {
    parent->ChildrenChanged();
  }
}

}  // namespace velto::renderer::dom
