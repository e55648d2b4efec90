// An option element's selectedness and dirtiness, and what its select and
// the Option interface read of it: value, text, label, index.
#ifndef PLATFORM_RENDERER_DOM_HTML_OPTION_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_OPTION_ELEMENT_H_

#include <string>

#include "platform/renderer/dom/html_element.h"

namespace velto::renderer::dom {

class HtmlSelectElement;

class HtmlOptionElement : public HtmlElement {
 public:
  static CefRefPtr<HtmlOptionElement> Create(Document& document,
                                             Atom prefix = Atom());

  // The select whose list of options holds this option: its parent, or
  // its parent optgroup's parent.
  HtmlSelectElement* OwnerSelect() const;

  // Selectedness, after the owner select's selectedness setting
  // algorithm.
  bool Selected() const;
  // The selected property's setter: dirties, and in a single select
  // unselects the others.
  void SetSelected(bool selected);
  // Selectedness as the select's algorithms set it, without dirtiness.
  void set_selectedness(bool selected) { selectedness_ = selected; }
  bool selectedness() const { return selectedness_; }
  void set_dirtiness(bool dirty) { dirtiness_ = dirty; }
  void Reset();

  // The value attribute, else the text.
  std::u16string Value() const;
  // The descendant text outside script elements, ASCII whitespace
  // stripped and collapsed.
  std::u16string Text() const;
  // The label attribute, else the text.
  std::u16string Label() const;
  // Its place in the owner select's list of options; 0 without one.
  int Index() const;
  // Its disabled attribute or a disabled optgroup parent.
  bool IsDisabled() const;

  // Element methods:
  void CloningSteps(Element& copy, bool subtree) const override;
  void AttributeChanged(Atom local_name,
                        Atom namespace_uri,
                        const std::u16string* old_value,
                        const std::u16string* value) override;

 private:
  HtmlOptionElement(Document* document, Atom prefix);

  bool selectedness_ = false;
  bool dirtiness_ = false;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_OPTION_ELEMENT_H_
