// A textarea's raw value and dirty flag; its default value is its child
// text.
#ifndef PLATFORM_RENDERER_DOM_HTML_TEXT_AREA_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_TEXT_AREA_ELEMENT_H_

#include <string>
#include <string_view>

#include "platform/renderer/dom/html_element.h"

namespace velto::renderer::dom {

class HtmlTextAreaElement : public HtmlElement {
 public:
  static CefRefPtr<HtmlTextAreaElement> Create(Document& document,
                                               Atom prefix = Atom());

  std::u16string DefaultValue() const { return ChildTextContent(); }
  void SetDefaultValue(std::u16string_view value) { SetTextContent(value); }
  // The raw value, line breaks normalized to LF.
  std::u16string Value() const;
  void SetValue(std::u16string value);
  bool dirty_value() const { return dirty_value_; }
  void Reset();

  // Element methods:
  void CloningSteps(Element& copy, bool subtree) const override;

 private:
  HtmlTextAreaElement(Document* document, Atom prefix);

  std::u16string raw_value_;
  bool dirty_value_ = false;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_TEXT_AREA_ELEMENT_H_
