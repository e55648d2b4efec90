/*
 * Keeps an input's value, checkedness and selection in step with its attributes, script and
 * clicks. The type attribute is read afresh on each use and decides the value mode, the sanitizing
 * and whether a click has an effect. Once script or a click has made a state dirty, its attribute
 * no longer changes it until Reset(). A click first runs the pre-activation step, which saves and
 * changes the checkedness; then either activation fires the events or the canceled step puts the
 * saved state back.
 */
#include "platform/renderer/dom/html_input_element.h"

#include <algorithm>

#include "platform/common/ascii.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/events/event_dispatch.h"
#include "platform/renderer/dom/form_control_state.h"
#include "platform/renderer/dom/node_traversal.h"

namespace velto::renderer::dom {

namespace {

// Type() returns views of these literals, so its result stays valid after the attribute changes.
constexpr std::u16string_view kTypes[] = {
    u"hidden",   u"text",  u"search", u"tel",      u"url",   u"email",
    u"password", u"date",  u"month",  u"week",     u"time",  u"datetime-local",
    u"number",   u"range", u"color",  u"checkbox", u"radio", u"file",
    u"submit",   u"image", u"reset",  u"button"};

bool IsNewline(char16_t c) {
  return c == u'\n' || c == u'\r';
}

bool IsAsciiWhitespace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

std::u16string StripNewlines(std::u16string value) {
  value.erase(std::remove_if(value.begin(), value.end(), IsNewline),
              value.end());
  return value;
}

std::u16string StripLeadingAndTrailingWhitespace(std::u16string value) {
  size_t begin = 0;
  size_t end = value.size();
  while (begin < end && IsAsciiWhitespace(value[begin])) {
    ++begin;
  }
  while (end > begin && IsAsciiWhitespace(value[end - 1])) {
    --end;
  }
  return value.substr(begin, end - begin);
}

// "Valid floating-point number": -?digits(.digits)?([eE][+-]?digits)? or a
// leading dot with digits.
bool IsValidFloatingPointNumber(std::u16string_view text) {
  // |i| is the position shared by all steps; digits() moves it on and tells whether it read at
  // least one digit.
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      ++i;
    }
    return i > start;
  };
  if (i < text.size() && text[i] == u'-') {
    ++i;
  }
  bool integer = digits();
  if (i < text.size() && text[i] == u'.') {
    ++i;
    // A dot needs digits after it but none before: ".5" and "-.5" pass, "5." fails.
    if (!digits()) {
      return false;
    }
  } else if (!integer) {
    return false;
  }
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
      ++i;
    }
    if (!digits()) {
      return false;
    }
  }
  // Anything left over makes the text invalid: "12px" stops at 2 of 4.
  return i == text.size();
}

bool IsSimpleColor(std::u16string_view text) {
  // The size is tested first, so text[0] and begin() + 1 exist for any input. The short form
  // "#abc" is refused.
  if (text.size() != 7 || text[0] != u'#') {
    return false;
  }
  return std::all_of(text.begin() + 1, text.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
           (c >= u'A' && c <= u'F');
  });
}

Atom ValueName() {
  static const Atom name = Atom::Intern("value");
  return name;
}

Atom CheckedName() {
  static const Atom name = Atom::Intern("checked");
  return name;
}

Atom TypeName() {
  static const Atom name = Atom::Intern("type");
  return name;
}

}  // namespace

CefRefPtr<HtmlInputElement> HtmlInputElement::Create(Document& document,
                                                     Atom prefix) {
  return CefRefPtr<HtmlInputElement>(new HtmlInputElement(&document, prefix));
}

HtmlInputElement::HtmlInputElement(Document* document, Atom prefix)
    : HtmlElement(document, Atom::Intern("input"), prefix) {}

std::u16string_view HtmlInputElement::Type() const {
  const std::u16string* type = GetAttributeValue(TypeName());
  if (type) {
    for (std::u16string_view known : kTypes) {
      // The table's spelling is returned, so type="CHECKBOX" gives "checkbox" and callers can
      // compare with ==.
      if (EqualsIgnoringAsciiCase(*type, known)) {
        return known;
      }
    }
  }
  return u"text";
}

// The mode says where Value() looks: value_ for kValue, the value attribute for kDefault and
// kDefaultOn, and nowhere for kFilename.
HtmlInputElement::ValueMode HtmlInputElement::value_mode() const {
  const std::u16string_view type = Type();
  if (type == u"checkbox" || type == u"radio") {
    return ValueMode::kDefaultOn;
  }
  if (type == u"file") {
    return ValueMode::kFilename;
  }
  if (type == u"hidden" || type == u"submit" || type == u"image" ||
      type == u"reset" || type == u"button") {
    return ValueMode::kDefault;
  }
  return ValueMode::kValue;
}

std::u16string HtmlInputElement::Sanitize(std::u16string value) const {
  const std::u16string_view type = Type();
  if (type == u"text" || type == u"search" || type == u"tel" ||
      type == u"password") {
    return StripNewlines(std::move(value));
  }
  if (type == u"url" || type == u"email") {
    // Only the ends are trimmed, so spaces inside the value stay.
    return StripLeadingAndTrailingWhitespace(StripNewlines(std::move(value)));
  }
  if (type == u"number") {
    // A valid number is kept as written: "1e3" stays "1e3", while "abc" becomes empty.
    return IsValidFloatingPointNumber(value) ? value : std::u16string();
  }
  if (type == u"range") {
    // The default value: the midpoint of the default range 0..100.
    return IsValidFloatingPointNumber(value) ? value : std::u16string(u"50");
  }
  if (type == u"color") {
    // "#FFaa00" becomes "#ffaa00"; other text, such as "red", becomes black.
    return IsSimpleColor(value) ? ToLowerAscii(std::move(value))
                                : std::u16string(u"#000000");
  }
  return value;
}

std::u16string HtmlInputElement::Value() const {
  switch (value_mode()) {
    case ValueMode::kValue:
      return value_;
    case ValueMode::kDefault:
    case ValueMode::kDefaultOn: {
      const std::u16string* attribute = GetAttributeValue(ValueName());
      if (attribute) {
        return *attribute;
      }
      // "on" stands in only for a missing attribute; value="" on a checkbox gives the empty
      // string.
      return value_mode() == ValueMode::kDefaultOn ? u"on" : u"";
    }
    case ValueMode::kFilename:
      // No file is ever chosen: nothing shows a picker.
      return std::u16string();
  }
  return std::u16string();
}

DomException HtmlInputElement::SetValue(std::u16string value) {
  switch (value_mode()) {
    case ValueMode::kValue: {
      // Set aside to compare after sanitizing: setting "ab\n" on a text input holding "ab" changes
      // nothing and keeps the selection. A real change moves the caret to the end.
      std::u16string old_value = std::move(value_);
      value_ = Sanitize(std::move(value));
      dirty_value_ = true;
      if (value_ != old_value) {
        selection_start_ = selection_end_ =
            static_cast<uint32_t>(value_.size());
      }
      return DomException();
    }
    case ValueMode::kDefault:
    case ValueMode::kDefaultOn:
      // In these modes the attribute is the value, so the dirty flag is left alone.
      SetAttributeValue(ValueName(), std::move(value));
      return DomException();
    case ValueMode::kFilename:
      if (!value.empty()) {
        return DomException(DomExceptionName::kInvalidStateError,
                            "A file input's value can only be set to ''.");
      }
      return DomException();
  }
  return DomException();
}

void HtmlInputElement::SetCheckedByScript(bool checked) {
  SetCheckedness(checked);
}

void HtmlInputElement::SetCheckedness(bool checked) {
  checkedness_ = checked;
  dirty_checkedness_ = true;
  // No test of the type is needed: for anything but a radio, UncheckRadioGroup() returns at once.
  if (checked) {
    UncheckRadioGroup();
  }
}

HtmlInputElement* HtmlInputElement::UncheckRadioGroup() {
  HtmlInputElement* unchecked = nullptr;
  const std::u16string* name = GetAttributeValue(Names().name);
  // A radio without a name, or with an empty one, has no group, so several such radios can be
  // checked together.
  if (!IsRadio() || !name || name->empty()) {
    return unchecked;
  }
  // A group is the radios under one root with the same name, compared case-sensitively, and the
  // same form owner. The walk covers the whole tree, so its cost grows with the tree and not with
  // the group.
  Element* owner = FormOwner(*this);
  Node& root = Root();
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    if (node == this || !node->IsElement()) {
      continue;
    }
    auto& element = static_cast<Element&>(*node);
    // Makes the cast below valid: only HTML elements with this element's own local name get past.
    if (!element.HasHtmlName(local_name())) {
      continue;
    }
    auto& other = static_cast<HtmlInputElement&>(element);
    const std::u16string* other_name = other.GetAttributeValue(Names().name);
    if (other.checkedness_ && other.IsRadio() && other_name &&
        *other_name == *name && FormOwner(other) == owner) {
      other.checkedness_ = false;
      // If several were checked, the last in tree order is returned.
      unchecked = &other;
    }
  }
  return unchecked;
}

bool HtmlInputElement::HasActivationBehavior() const {
  return IsCheckbox() || IsRadio();
}

void HtmlInputElement::RunLegacyPreActivationBehavior() {
  // Saved before the disabled test, and the old radio dropped, so the later steps never act on
  // what an earlier click left behind.
  old_checkedness_ = checkedness_;
  old_indeterminate_ = indeterminate_;
  old_checked_radio_ = nullptr;
  if (IsActuallyDisabled(*this)) {
    return;
  }
  if (IsCheckbox()) {
    checkedness_ = !checkedness_;
    dirty_checkedness_ = true;
    // Clicking an unchecked, indeterminate checkbox leaves it checked and determinate; canceling
    // brings both states back.
    indeterminate_ = false;
  } else if (IsRadio()) {
    checkedness_ = true;
    dirty_checkedness_ = true;
    // Kept by reference, since listeners run before a cancel and may remove that radio from the
    // tree.
    old_checked_radio_ = UncheckRadioGroup();
  }
}

void HtmlInputElement::RunLegacyCanceledActivationBehavior() {
  if (IsActuallyDisabled(*this)) {
    return;
  }
  if (IsCheckbox()) {
    checkedness_ = old_checkedness_;
    indeterminate_ = old_indeterminate_;
    return;
  }
  // The radio checked before goes back, if it is still of the group.
  checkedness_ = old_checkedness_;
  // The move empties the member, and the local reference keeps the radio alive for the checks
  // below.
  if (CefRefPtr<HtmlInputElement> radio = std::move(old_checked_radio_)) {
    const std::u16string* name = GetAttributeValue(Names().name);
    const std::u16string* its_name = radio->GetAttributeValue(Names().name);
    // Listeners may have changed a type, name, tree or form since the click began. Checking the
    // radio then could leave two checked in its new group.
    if (radio->IsRadio() && name && its_name && *name == *its_name &&
        &radio->Root() == &Root() && FormOwner(*radio) == FormOwner(*this)) {
      radio->checkedness_ = true;
    }
  }
}

void HtmlInputElement::RunActivationBehavior(Event& /*event*/) {
  // The click stands, so there is nothing left to undo and no need to keep the other radio alive.
  old_checked_radio_ = nullptr;
  // A radio clicked while checked changed nothing to tell.
  if (!IsConnected() || IsActuallyDisabled(*this) ||
      (IsRadio() && old_checkedness_)) {
    return;
  }
  // A listener for "input" may drop the last reference to this element, and "change" still has to
  // be fired at it.
  CefRefPtr<HtmlInputElement> keep(this);
  FireEvent(u"input", *this, {.bubbles = true, .composed = true});
  FireEvent(u"change", *this, {.bubbles = true});
}

void HtmlInputElement::Reset() {
  dirty_value_ = false;
  dirty_checkedness_ = false;
  const std::u16string* value = GetAttributeValue(ValueName());
  // Sanitizing also supplies defaults: with no value attribute, a range gets "50", a color
  // "#000000" and a text input the empty string.
  value_ = Sanitize(value ? *value : std::u16string());
  // Presence alone counts, so checked="false" checks the input as well.
  checkedness_ = GetAttributeValue(CheckedName()) != nullptr;
  if (checkedness_) {
    UncheckRadioGroup();
  }
}

uint32_t HtmlInputElement::selection_start() const {
  // Reset() and attribute changes can shorten value_ without touching the stored selection, so it
  // is clamped on reading: a stored 8 over a value of length 3 reads as 3.
  return std::min<uint32_t>(selection_start_,
                            static_cast<uint32_t>(value_.size()));
}

uint32_t HtmlInputElement::selection_end() const {
  return std::min<uint32_t>(selection_end_,
                            static_cast<uint32_t>(value_.size()));
}

void HtmlInputElement::SetSelectionRange(uint32_t start, uint32_t end) {
  const auto length = static_cast<uint32_t>(value_.size());
  // The end is clamped first because the start is limited by it: with length 5, (7, 9) gives 5 to
  // 5 and (4, 2) gives 2 to 2.
  selection_end_ = std::min(end, length);
  selection_start_ = std::min(start, selection_end_);
}

void HtmlInputElement::CloningSteps(Element& copy, bool /*subtree*/) const {
  // The selection and the state saved for canceling a click are not copied.
  auto& input = static_cast<HtmlInputElement&>(copy);
  input.value_ = value_;
  input.dirty_value_ = dirty_value_;
  input.checkedness_ = checkedness_;
  input.dirty_checkedness_ = dirty_checkedness_;
  input.indeterminate_ = indeterminate_;
}

void HtmlInputElement::AttributeChanged(Atom local_name,
                                        Atom namespace_uri,
                                        const std::u16string* old_value,
                                        const std::u16string* value) {
  // Only attributes without a namespace drive the state.
  if (namespace_uri) {
    return;
  }
  if (local_name == ValueName()) {
    if (!dirty_value_) {
      value_ = Sanitize(value ? *value : std::u16string());
    }
  } else if (local_name == CheckedName()) {
    if (!dirty_checkedness_) {
      checkedness_ = value != nullptr;
      if (checkedness_ && IsConnected()) {
        UncheckRadioGroup();
      }
    }
  } else if (local_name == TypeName()) {
    // "Signal a type change": the value follows the new value mode.
    const std::u16string* attribute = GetAttributeValue(ValueName());
    // value_mode() reads the type attribute again, so this relies on the attribute already holding
    // its new value.
    if (value_mode() == ValueMode::kValue) {
      if (!dirty_value_) {
        // Starts from the attribute because earlier sanitizing may have lost text: value="abc" is
        // empty as a number, and comes back when the type turns to text.
        value_ = attribute ? *attribute : std::u16string();
      }
      // A dirty value is sanitized too: "abc" set by script becomes empty when the type turns to
      // number.
      value_ = Sanitize(std::move(value_));
    }
  } else if (local_name == Names().name && checkedness_) {
    // A checked radio given a new name enters another group and takes the check from the radio
    // there.
    UncheckRadioGroup();
  }
}

}  // namespace velto::renderer::dom
