#include "platform/renderer/dom/html_template_element.h"

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/node_clone.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

CefRefPtr<HtmlTemplateElement> HtmlTemplateElement::Create(Document& document,
                                                           Atom prefix) {
  return CefRefPtr<HtmlTemplateElement>(
      new HtmlTemplateElement(&document, prefix));
}

HtmlTemplateElement::HtmlTemplateElement(Document* document, Atom prefix)
    : HtmlElement(document, Names().template_, prefix) {}

HtmlTemplateElement::~HtmlTemplateElement() {
  if (content_) {
    content_->set_host(nullptr);
  }
}

DocumentFragment& HtmlTemplateElement::Content() {
  if (!content_) {
    content_ = DocumentFragment::Create(document().TemplateContentsOwner());
    content_->set_host(this);
  }
  return *content_;
}

void HtmlTemplateElement::CloningSteps(Element& copy, bool subtree) const {
  if (!subtree || !content_) {
    return;
  }
  DocumentFragment& copy_content =
      static_cast<HtmlTemplateElement&>(copy).Content();
  for (Node* child = content_->first_child(); child;
       child = child->next_sibling()) {
    CefRefPtr<Node> clone = Clone(*child, &copy_content.document(), true);
    Insert(*clone, copy_content, nullptr);
  }
}

void HtmlTemplateElement::AdoptingSteps(Document& old_document) {
  if (content_) {
    Adopt(*content_, document().TemplateContentsOwner());
  }
}

void HtmlTemplateElement::GiveUpOwnedNodes(std::vector<Node*>* out) {
  HtmlElement::GiveUpOwnedNodes(out);
  if (content_) {
    content_->set_host(nullptr);
    out->push_back(content_.release());
  }
}

}  // namespace velto::renderer::dom
