#include "platform/renderer/dom/html_select_element.h"

#include "platform/renderer/dom/html_option_element.h"

namespace velto::renderer::dom {

namespace {

Atom OptionName() {
  static const Atom name = Atom::Intern("option");
  return name;
}

// "Rules for parsing non-negative integers".
std::optional<uint32_t> ParseNonNegativeInteger(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() &&
         (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' ||
          text[i] == u'\f' || text[i] == u'\r')) {
    ++i;
  }
  if (i < text.size() && text[i] == u'+') {
    ++i;
  }
  if (i == text.size() || text[i] < u'0' || text[i] > u'9') {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 0x7fffffff) {
      return std::nullopt;
    }
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

CefRefPtr<HtmlSelectElement> HtmlSelectElement::Create(Document& document,
                                                       Atom prefix) {
  return CefRefPtr<HtmlSelectElement>(new HtmlSelectElement(&document, prefix));
}

HtmlSelectElement::HtmlSelectElement(Document* document, Atom prefix)
    : HtmlElement(document, Atom::Intern("select"), prefix) {}

std::vector<HtmlOptionElement*> HtmlSelectElement::Options() const {
  static const Atom optgroup = Atom::Intern("optgroup");
  std::vector<HtmlOptionElement*> options;
  for (Element* child = FirstElementChild(); child;
       child = child->NextElementSibling()) {
    if (child->HasHtmlName(OptionName())) {
      options.push_back(static_cast<HtmlOptionElement*>(child));
    } else if (child->HasHtmlName(optgroup)) {
      for (Element* grandchild = child->FirstElementChild(); grandchild;
           grandchild = grandchild->NextElementSibling()) {
        if (grandchild->HasHtmlName(OptionName())) {
          options.push_back(static_cast<HtmlOptionElement*>(grandchild));
        }
      }
    }
  }
  return options;
}

bool HtmlSelectElement::IsMultiple() const {
  return GetAttributeValue(Atom::Intern("multiple")) != nullptr;
}

uint32_t HtmlSelectElement::DisplaySize() const {
  const std::u16string* size = GetAttributeValue(Atom::Intern("size"));
  std::optional<uint32_t> parsed =
      size ? ParseNonNegativeInteger(*size) : std::nullopt;
  if (parsed && *parsed > 0) {
    return *parsed;
  }
  return IsMultiple() ? 4 : 1;
}

void HtmlSelectElement::RunSelectednessSetting() const {
  if (!selectedness_due_) {
    return;
  }
  selectedness_due_ = false;
  if (IsMultiple() || DisplaySize() != 1) {
    return;
  }
  std::vector<HtmlOptionElement*> options = Options();
  HtmlOptionElement* last_selected = nullptr;
  for (HtmlOptionElement* option : options) {
    if (option->selectedness()) {
      if (last_selected) {
        last_selected->set_selectedness(false);
      }
      last_selected = option;
    }
  }
  if (last_selected) {
    return;
  }
  for (HtmlOptionElement* option : options) {
    if (!option->IsDisabled()) {
      option->set_selectedness(true);
      return;
    }
  }
}

void HtmlSelectElement::OptionSelected(const HtmlOptionElement& selected) {
  if (IsMultiple()) {
    return;
  }
  for (HtmlOptionElement* option : Options()) {
    if (option != &selected) {
      option->set_selectedness(false);
    }
  }
}

int HtmlSelectElement::SelectedIndex() const {
  RunSelectednessSetting();
  int index = 0;
  for (const HtmlOptionElement* option : Options()) {
    if (option->selectedness()) {
      return index;
    }
    ++index;
  }
  return -1;
}

void HtmlSelectElement::SetSelectedIndex(int index) {
  int i = 0;
  for (HtmlOptionElement* option : Options()) {
    option->set_selectedness(i == index);
    if (i == index) {
      option->set_dirtiness(true);
    }
    ++i;
  }
}

std::u16string HtmlSelectElement::Value() const {
  RunSelectednessSetting();
  for (const HtmlOptionElement* option : Options()) {
    if (option->selectedness()) {
      return option->Value();
    }
  }
  return std::u16string();
}

void HtmlSelectElement::SetValue(const std::u16string& value) {
  bool found = false;
  for (HtmlOptionElement* option : Options()) {
    const bool match = !found && option->Value() == value;
    option->set_selectedness(match);
    if (match) {
      option->set_dirtiness(true);
      found = true;
    }
  }
}

void HtmlSelectElement::Reset() {
  for (HtmlOptionElement* option : Options()) {
    option->Reset();
  }
  selectedness_due_ = true;
}

}  // namespace velto::renderer::dom
