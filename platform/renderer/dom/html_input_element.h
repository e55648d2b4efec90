// An input element's own state: its type keyword and value mode, the
// value with its dirty flag, checkedness with its dirtiness,
// indeterminate, and the text selection (kept, never shown).
#ifndef PLATFORM_RENDERER_DOM_HTML_INPUT_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_INPUT_ELEMENT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/dom/html_element.h"

namespace velto::renderer::dom {

class HtmlInputElement : public HtmlElement {
 public:
  enum class ValueMode { kValue, kDefault, kDefaultOn, kFilename };

  static CefRefPtr<HtmlInputElement> Create(Document& document,
                                            Atom prefix = Atom());

  // The type attribute's keyword, lower-case; "text" when missing or
  // unknown.
  std::u16string_view Type() const;
  ValueMode value_mode() const;
  bool IsCheckbox() const { return Type() == u"checkbox"; }
  bool IsRadio() const { return Type() == u"radio"; }

  std::u16string Value() const;
  // InvalidStateError for a file input given anything but "".
  DomException SetValue(std::u16string value);
  bool dirty_value() const { return dirty_value_; }

  bool checkedness() const { return checkedness_; }
  // The checked property's setter: dirties checkedness.
  void SetCheckedByScript(bool checked);
  // Checkedness as activation sets it (click() on a checkbox or radio),
  // dirty as well; a radio set to true unchecks the rest of its group.
  void SetCheckedness(bool checked);
  bool indeterminate() const { return indeterminate_; }
  void set_indeterminate(bool value) { indeterminate_ = value; }

  // The reset algorithm: the dirty flags cleared, value and checkedness
  // from the attributes again.
  void Reset();

  // The selection over the value, for selectionStart/End, select() and
  // setSelectionRange(); clamped to the value's length.
  uint32_t selection_start() const;
  uint32_t selection_end() const;
  void SetSelectionRange(uint32_t start, uint32_t end);

  // EventTarget methods (a checkbox's and a radio's click):
  bool HasActivationBehavior() const override;
  void RunActivationBehavior(Event& event) override;
  void RunLegacyPreActivationBehavior() override;
  void RunLegacyCanceledActivationBehavior() override;

  // Element methods:
  void CloningSteps(Element& copy, bool subtree) const override;
  void AttributeChanged(Atom local_name,
                        Atom namespace_uri,
                        const std::u16string* old_value,
                        const std::u16string* value) override;

 private:
  explicit HtmlInputElement(Document* document, Atom prefix);

  // "Value sanitization algorithm" of the current type.
  std::u16string Sanitize(std::u16string value) const;
  // Unchecks every other radio of the same group; the one it unchecked.
  HtmlInputElement* UncheckRadioGroup();

  std::u16string value_;
  bool dirty_value_ = false;
  bool checkedness_ = false;
  bool dirty_checkedness_ = false;
  bool indeterminate_ = false;
  // What legacy pre-activation changed, for a canceled click to undo.
  bool old_checkedness_ = false;
  bool old_indeterminate_ = false;
  CefRefPtr<HtmlInputElement> old_checked_radio_;
  uint32_t selection_start_ = 0;
  uint32_t selection_end_ = 0;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_INPUT_ELEMENT_H_
