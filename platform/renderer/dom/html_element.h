// An element in the HTML namespace (HTMLElement), and the base of the
// per-tag classes.
#ifndef PLATFORM_RENDERER_DOM_HTML_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_ELEMENT_H_

#include <string>
#include <string_view>

#include "platform/renderer/dom/element.h"

namespace velto::renderer::dom {

class HtmlElement : public Element {
 public:
  static CefRefPtr<HtmlElement> Create(Document& document,
                                       Atom local_name,
                                       Atom prefix = Atom());

  // innerText without layout (inner_text.h says what that keeps).
  std::u16string InnerText() const;
  void SetInnerText(std::u16string_view text);

  // Element methods:
  // An optgroup tells its select that the list of options changed.
  void ChildrenChanged() override;

 protected:
  HtmlElement(Document* document, Atom local_name, Atom prefix);
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_ELEMENT_H_
