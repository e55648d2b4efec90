// A select element: its list of options and the selectedness setting
// algorithm, which an insertion or removal of options (or an option asking
// for a reset) marks as due and the next read of the selection runs: it
// is idempotent, so reads see what running it on every change gives.
#ifndef PLATFORM_RENDERER_DOM_HTML_SELECT_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_SELECT_ELEMENT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/renderer/dom/html_element.h"

namespace velto::renderer::dom {

class HtmlOptionElement;

class HtmlSelectElement : public HtmlElement {
 public:
  static CefRefPtr<HtmlSelectElement> Create(Document& document,
                                             Atom prefix = Atom());

  // The option children and the option children of optgroup children, in
  // tree order.
  std::vector<HtmlOptionElement*> Options() const;
  bool IsMultiple() const;
  // The size attribute, else 4 for a multiple select and 1 otherwise.
  uint32_t DisplaySize() const;

  // Runs the algorithm when it is due.
  void RunSelectednessSetting() const;
  // "Ask for a reset": the algorithm is due.
  void AskForReset() { selectedness_due_ = true; }
  // An option of this select became selected: in a single select the
  // others no longer are.
  void OptionSelected(const HtmlOptionElement& option);

  int SelectedIndex() const;
  // Out of range selects nothing.
  void SetSelectedIndex(int index);
  std::u16string Value() const;
  void SetValue(const std::u16string& value);
  void Reset();

  // Element methods:
  void ChildrenChanged() override { selectedness_due_ = true; }

 private:
  HtmlSelectElement(Document* document, Atom prefix);

  mutable bool selectedness_due_ = true;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_SELECT_ELEMENT_H_
