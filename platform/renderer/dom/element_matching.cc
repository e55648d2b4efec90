// Element as the selectors' SelectorElement: what matching reads of it.
#include <string_view>

#include "platform/common/ascii.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/form_control_state.h"
#include "platform/renderer/dom/html_input_element.h"

namespace velto::renderer::dom {

namespace {

// The HTML names the states below read, interned once.
struct StateNames {
  Atom area = Atom::Intern("area");
  Atom button = Atom::Intern("button");
  Atom checked = Atom::Intern("checked");
  Atom contenteditable = Atom::Intern("contenteditable");
  Atom disabled = Atom::Intern("disabled");
  Atom fieldset = Atom::Intern("fieldset");
  Atom input = Atom::Intern("input");
  Atom optgroup = Atom::Intern("optgroup");
  Atom option = Atom::Intern("option");
  Atom readonly = Atom::Intern("readonly");
  Atom required = Atom::Intern("required");
  Atom select = Atom::Intern("select");
  Atom selected = Atom::Intern("selected");
  Atom type = Atom::Intern("type");
};

const StateNames& States() {
  static const StateNames* const names = new StateNames();
  return *names;
}

bool TypeIs(const Element& element, std::u16string_view type) {
  const std::u16string* value =
      element.GetAttributeValue(States().type, Atom());
  return value && EqualsIgnoringAsciiCase(*value, type);
}

// The input types whose value the user types in.
bool IsTextInput(const Element& element) {
  static constexpr std::u16string_view kNotText[] = {
      u"checkbox", u"radio", u"button", u"submit", u"reset",
      u"image",    u"file",  u"hidden", u"range",  u"color"};
  for (std::u16string_view type : kNotText) {
    if (TypeIs(element, type)) {
      return false;
    }
  }
  return true;
}

bool HasNoNsAttribute(const Element& element, Atom name) {
  return element.GetAttributeValue(name, Atom()) != nullptr;
}

}  // namespace

std::u16string_view Element::SelectorId() const {
  const std::u16string* id = Id();
  return id ? std::u16string_view(*id) : std::u16string_view();
}

SelectorAttribute Element::AttributeAt(size_t index) const {
  const Attribute& attribute = attributes_[index];
  return {attribute.namespace_uri.view(), attribute.local_name.view(),
          attribute.value};
}

bool Element::IsRoot() const {
  return document().DocumentElement() == this;
}

bool Element::IsEmpty() const {
  for (const Node* child = first_child(); child;
       child = child->next_sibling()) {
    if (child->IsElement() ||
        (child->IsText() &&
         !static_cast<const CharacterData*>(child)->data().empty())) {
      return false;
    }
  }
  return true;
}

bool Element::HasState(ElementState state) const {
  const StateNames& n = States();
  switch (state) {
    case ElementState::kLink:
      return (HasHtmlName(Names().a) || HasHtmlName(n.area)) &&
             HasNoNsAttribute(*this, Names().href);
    case ElementState::kChecked:
      return IsCheckedState(*this);
    case ElementState::kIndeterminate:
      return HasHtmlName(n.input) &&
             static_cast<const HtmlInputElement*>(this)->IsCheckbox() &&
             static_cast<const HtmlInputElement*>(this)->indeterminate();
    case ElementState::kDisabled:
      return IsActuallyDisabled(*this);
    case ElementState::kEnabled:
      return CanBeDisabled(*this) && !IsActuallyDisabled(*this);
    case ElementState::kRequired:
    case ElementState::kOptional: {
      const bool can_be_required = HasHtmlName(n.input) ||
                                   HasHtmlName(n.select) ||
                                   HasHtmlName(Names().textarea);
      const bool required = HasNoNsAttribute(*this, n.required);
      return can_be_required &&
             (state == ElementState::kRequired ? required : !required);
    }
    case ElementState::kReadWrite: {
      if ((HasHtmlName(n.input) && IsTextInput(*this)) ||
          HasHtmlName(Names().textarea)) {
        return !HasNoNsAttribute(*this, n.readonly) &&
               !IsActuallyDisabled(*this);
      }
      const std::u16string* editable = GetAttributeValue(n.contenteditable);
      return IsHtmlElement() && editable &&
             (editable->empty() || EqualsIgnoringAsciiCase(*editable, u"true"));
    }
    case ElementState::kDefined:
      // An autonomous custom element's name has a hyphen; none is ever
      // defined here.
      return !IsHtmlElement() ||
             local_name_.view().find(u'-') == std::u16string_view::npos;
  }
  return false;
}

}  // namespace velto::renderer::dom
