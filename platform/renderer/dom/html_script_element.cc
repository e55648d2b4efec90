/*
 * Remembers a script element's parser document by serial number, so that no pointer to the
 * document is kept, and carries the already-started flag over to clones.
 */
#include "platform/renderer/dom/html_script_element.h"

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"

namespace velto::renderer::dom {

CefRefPtr<HtmlScriptElement> HtmlScriptElement::Create(Document& document,
                                                       Atom prefix) {
  return CefRefPtr<HtmlScriptElement>(new HtmlScriptElement(&document, prefix));
}

HtmlScriptElement::HtmlScriptElement(Document* document, Atom prefix)
    : HtmlElement(document, Names().script, prefix) {}

bool HtmlScriptElement::ParserDocumentIs(const Document& document) const {
  // 0 means no parser document and is ruled out first, so it can't match any document.
  return parser_document_serial_ != 0 &&
         parser_document_serial_ == document.serial();
}

void HtmlScriptElement::SetParserDocument(const Document* document) {
  parser_document_serial_ = document ? document->serial() : 0;
}

void HtmlScriptElement::CloningSteps(Element& copy, bool subtree) const {
  // A copy of a script that has started counts as started too.
  static_cast<HtmlScriptElement&>(copy).already_started_ = already_started_;
}

}  // namespace velto::renderer::dom
