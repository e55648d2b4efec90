#include "platform/renderer/dom/form_control_state.h"

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_input_element.h"
#include "platform/renderer/dom/html_option_element.h"

namespace velto::renderer::dom {

namespace {

struct FormNames {
  Atom button = Atom::Intern("button");
  Atom disabled = Atom::Intern("disabled");
  Atom fieldset = Atom::Intern("fieldset");
  Atom form = Atom::Intern("form");
  Atom input = Atom::Intern("input");
  Atom legend = Atom::Intern("legend");
  Atom object = Atom::Intern("object");
  Atom optgroup = Atom::Intern("optgroup");
  Atom option = Atom::Intern("option");
  Atom output = Atom::Intern("output");
  Atom select = Atom::Intern("select");
};

const FormNames& N() {
  static const FormNames* const names = new FormNames();
  return *names;
}

bool HasDisabledAttribute(const Element& element) {
  return element.GetAttributeValue(N().disabled) != nullptr;
}

// A fieldset ancestor with the disabled attribute, unless |element| sits in
// that fieldset's first legend child.
bool InDisabledFieldset(const Element& element) {
  const Element* child = &element;
  for (const Element* ancestor = element.ParentElement(); ancestor;
       child = ancestor, ancestor = ancestor->ParentElement()) {
    if (!ancestor->HasHtmlName(N().fieldset) ||
        !HasDisabledAttribute(*ancestor)) {
      continue;
    }
    const Element* first_legend = nullptr;
    for (const Element* c = ancestor->FirstElementChild(); c;
         c = c->NextElementSibling()) {
      if (c->HasHtmlName(N().legend)) {
        first_legend = c;
        break;
      }
    }
    if (child != first_legend) {
      return true;
    }
  }
  return false;
}

// The form-associated elements whose owner the form attribute or the
// ancestors give.
bool IsFormAssociated(const Element& element) {
  if (!element.IsHtmlElement()) {
    return false;
  }
  const Atom name = element.local_name();
  const FormNames& n = N();
  return name == n.button || name == n.fieldset || name == n.input ||
         name == n.object || name == n.output || name == n.select ||
         name == Names().textarea || name == Names().img;
}

}  // namespace

bool CanBeDisabled(const Element& element) {
  if (!element.IsHtmlElement()) {
    return false;
  }
  const Atom name = element.local_name();
  const FormNames& n = N();
  return name == n.button || name == n.input || name == n.select ||
         name == Names().textarea || name == n.optgroup || name == n.option ||
         name == n.fieldset;
}

bool IsActuallyDisabled(const Element& element) {
  if (!CanBeDisabled(element)) {
    return false;
  }
  if (element.local_name() == N().option) {
    return static_cast<const HtmlOptionElement&>(element).IsDisabled();
  }
  if (HasDisabledAttribute(element)) {
    return true;
  }
  return element.local_name() != N().optgroup && InDisabledFieldset(element);
}

bool IsCheckedState(const Element& element) {
  if (element.HasHtmlName(N().input)) {
    const auto& input = static_cast<const HtmlInputElement&>(element);
    return (input.IsCheckbox() || input.IsRadio()) && input.checkedness();
  }
  if (element.HasHtmlName(N().option)) {
    return static_cast<const HtmlOptionElement&>(element).Selected();
  }
  return false;
}

Element* FormOwner(const Element& element) {
  if (!IsFormAssociated(element)) {
    return nullptr;
  }
  // An img has no form attribute.
  if (element.local_name() != Names().img) {
    if (const std::u16string* id = element.GetAttributeValue(N().form)) {
      if (!element.IsConnected()) {
        return nullptr;
      }
      Element* named = element.document().GetElementById(*id);
      return named && named->HasHtmlName(N().form) ? named : nullptr;
    }
  }
  for (Element* ancestor = element.ParentElement(); ancestor;
       ancestor = ancestor->ParentElement()) {
    if (ancestor->HasHtmlName(N().form)) {
      return ancestor;
    }
  }
  return nullptr;
}

}  // namespace velto::renderer::dom
