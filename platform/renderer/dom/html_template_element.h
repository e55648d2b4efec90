// A template: its contents are a DocumentFragment of their own, whose node
// document is the template contents owner document of the template's.
#ifndef PLATFORM_RENDERER_DOM_HTML_TEMPLATE_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_TEMPLATE_ELEMENT_H_

#include <vector>

#include "platform/renderer/dom/html_element.h"

namespace velto::renderer::dom {

class DocumentFragment;

class HtmlTemplateElement : public HtmlElement {
 public:
  static CefRefPtr<HtmlTemplateElement> Create(Document& document,
                                               Atom prefix = Atom());

  // The template contents, made on first use (nothing can tell when).
  DocumentFragment& Content();
  DocumentFragment* content_if_made() const { return content_.get(); }

  // Element methods:
  void CloningSteps(Element& copy, bool subtree) const override;
  void AdoptingSteps(Document& old_document) override;

 protected:
  // Node methods:
  void GiveUpOwnedNodes(std::vector<Node*>* out) override;

 private:
  HtmlTemplateElement(Document* document, Atom prefix);
  ~HtmlTemplateElement() override;

  CefRefPtr<DocumentFragment> content_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_TEMPLATE_ELEMENT_H_
