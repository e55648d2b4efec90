#include "platform/renderer/dom/html_text_area_element.h"

#include "platform/renderer/dom/dom_names.h"

namespace velto::renderer::dom {

namespace {

std::u16string NormalizeNewlines(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      result.push_back(u'\n');
      if (i + 1 < text.size() && text[i + 1] == u'\n') {
        ++i;
      }
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

}  // namespace

CefRefPtr<HtmlTextAreaElement> HtmlTextAreaElement::Create(Document& document,
                                                           Atom prefix) {
  return CefRefPtr<HtmlTextAreaElement>(
      new HtmlTextAreaElement(&document, prefix));
}

HtmlTextAreaElement::HtmlTextAreaElement(Document* document, Atom prefix)
    : HtmlElement(document, Names().textarea, prefix) {}

std::u16string HtmlTextAreaElement::Value() const {
  // Until script sets it, the raw value follows the child text, as the
  // child text change steps would keep it.
  return dirty_value_ ? raw_value_ : NormalizeNewlines(DefaultValue());
}

void HtmlTextAreaElement::SetValue(std::u16string value) {
  raw_value_ = NormalizeNewlines(value);
  dirty_value_ = true;
}

void HtmlTextAreaElement::Reset() {
  dirty_value_ = false;
  raw_value_.clear();
}

void HtmlTextAreaElement::CloningSteps(Element& copy, bool /*subtree*/) const {
  auto& text_area = static_cast<HtmlTextAreaElement&>(copy);
  text_area.raw_value_ = raw_value_;
  text_area.dirty_value_ = dirty_value_;
}

}  // namespace velto::renderer::dom
