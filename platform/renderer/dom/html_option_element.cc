/*
 * Keeps an option's selectedness and works out its value, text, label and index. The flag is
 * stored here, but the rules between options belong to the owner select: Selected() lets it settle
 * them before reading, and changes by script or attribute are reported through OptionSelected()
 * and then AskForReset(). Once script has made the option dirty, its selected attribute has no
 * effect until Reset().
 */
#include "platform/renderer/dom/html_option_element.h"

#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/html_select_element.h"
#include "platform/renderer/dom/node_traversal.h"

namespace velto::renderer::dom {

namespace {

Atom SelectedName() {
  static const Atom name = Atom::Intern("selected");
  return name;
}

bool IsAsciiWhitespace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

std::u16string StripAndCollapseWhitespace(const std::u16string& text) {
  std::u16string result;
  bool pending_space = false;
  for (char16_t c : text) {
    if (IsAsciiWhitespace(c)) {
      // A space is owed only once there is output, and written only before a further character, so
      // both ends are stripped: "  a \n b " gives "a b".
      pending_space = !result.empty();
      continue;
    }
    if (pending_space) {
      result.push_back(u' ');
      pending_space = false;
    }
    result.push_back(c);
  }
  return result;
}

}  // namespace

CefRefPtr<HtmlOptionElement> HtmlOptionElement::Create(Document& document,
                                                       Atom prefix) {
  return CefRefPtr<HtmlOptionElement>(new HtmlOptionElement(&document, prefix));
}

HtmlOptionElement::HtmlOptionElement(Document* document, Atom prefix)
    : HtmlElement(document, Atom::Intern("option"), prefix) {}

HtmlSelectElement* HtmlOptionElement::OwnerSelect() const {
  static const Atom select = Atom::Intern("select");
  static const Atom optgroup = Atom::Intern("optgroup");
  Element* parent = ParentElement();
  // At most one optgroup is stepped over, so an option in nested optgroups has no owner select.
  if (parent && parent->HasHtmlName(optgroup)) {
    parent = parent->ParentElement();
  }
  return parent && parent->HasHtmlName(select)
             ? static_cast<HtmlSelectElement*>(parent)
             : nullptr;
}

bool HtmlOptionElement::Selected() const {
  if (HtmlSelectElement* select = OwnerSelect()) {
    // The select may still have to settle which option is selected, so reading can change flags,
    // this one included. selectedness() reads the flag without that.
    select->RunSelectednessSetting();
  }
  return selectedness_;
}

void HtmlOptionElement::SetSelected(bool selected) {
  // Both flags are set before the select is called, so it sees the new state.
  selectedness_ = selected;
  dirtiness_ = true;
  if (HtmlSelectElement* select = OwnerSelect()) {
    if (selected) {
      select->OptionSelected(*this);
    }
    // Asked after unselecting too, as the select may then need another option selected.
    select->AskForReset();
  }
}

void HtmlOptionElement::Reset() {
  // Unlike SetSelected(), this doesn't tell the select; settling the options with each other is
  // left to the caller.
  selectedness_ = GetAttributeValue(SelectedName()) != nullptr;
  dirtiness_ = false;
}

std::u16string HtmlOptionElement::Value() const {
  const std::u16string* value = GetAttributeValue(Atom::Intern("value"));
  // An empty value attribute still counts; only a missing one falls back to the text.
  return value ? *value : Text();
}

std::u16string HtmlOptionElement::Text() const {
  std::u16string text;
  const Node* node = first_child();
  while (node) {
    if (node->IsElement() &&
        static_cast<const Element*>(node)->HasHtmlName(Names().script)) {
      // Steps over the whole script subtree, so its text is never reached.
      node = NodeTraversal::NextSkippingChildren(*node, this);
      continue;
    }
    if (node->IsText()) {
      text += static_cast<const CharacterData*>(node)->data();
    }
    node = NodeTraversal::Next(*node, this);
  }
  // Collapsed after joining, so whitespace that meets across nodes becomes one space: "a " and "
  // b" give "a b".
  return StripAndCollapseWhitespace(text);
}

std::u16string HtmlOptionElement::Label() const {
  const std::u16string* label = GetAttributeValue(Atom::Intern("label"));
  return label ? *label : Text();
}

int HtmlOptionElement::Index() const {
  HtmlSelectElement* select = OwnerSelect();
  if (!select) {
    return 0;
  }
  int index = 0;
  // Counts from the start of the list on each call, so asking every option for its index takes
  // quadratic time.
  for (const HtmlOptionElement* option : select->Options()) {
    if (option == this) {
      return index;
    }
    ++index;
  }
  return 0;
}

bool HtmlOptionElement::IsDisabled() const {
  static const Atom disabled = Atom::Intern("disabled");
  static const Atom optgroup = Atom::Intern("optgroup");
  if (GetAttributeValue(disabled)) {
    return true;
  }
  const Element* parent = ParentElement();
  // Only a direct optgroup parent counts; a disabled select is not looked at here.
  return parent && parent->HasHtmlName(optgroup) &&
         parent->GetAttributeValue(disabled);
}

void HtmlOptionElement::CloningSteps(Element& copy, bool /*subtree*/) const {
  auto& option = static_cast<HtmlOptionElement&>(copy);
  // Written straight to the copy, without telling a select.
  option.selectedness_ = selectedness_;
  option.dirtiness_ = dirtiness_;
}

void HtmlOptionElement::AttributeChanged(Atom local_name,
                                         Atom namespace_uri,
                                         const std::u16string* /*old_value*/,
                                         const std::u16string* value) {
  // A dirty option keeps the state script gave it, whatever happens to the attribute.
  if (namespace_uri || local_name != SelectedName() || dirtiness_) {
    return;
  }
  // Set by presence, so selected="" selects the option and removing the attribute unselects it.
  selectedness_ = value != nullptr;
  if (HtmlSelectElement* select = OwnerSelect()) {
    if (selectedness_) {
      select->OptionSelected(*this);
    }
    select->AskForReset();
  }
}

}  // namespace velto::renderer::dom
