// A script element's state for whoever runs it: "already started", and
// the "parser document" of a script the parser inserted.
#ifndef PLATFORM_RENDERER_DOM_HTML_SCRIPT_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_HTML_SCRIPT_ELEMENT_H_

#include <cstdint>

#include "platform/renderer/dom/html_element.h"

namespace velto::renderer::dom {

class HtmlScriptElement : public HtmlElement {
 public:
  static CefRefPtr<HtmlScriptElement> Create(Document& document,
                                             Atom prefix = Atom());

  bool already_started() const { return already_started_; }
  void set_already_started(bool started) { already_started_ = started; }

  // Parser-inserted: the parser made it for |document|. Only compared, by
  // the document's serial, so that the script never keeps it alive.
  bool IsParserInserted() const { return parser_document_serial_ != 0; }
  bool ParserDocumentIs(const Document& document) const;
  void SetParserDocument(const Document* document);

  // Element methods:
  void CloningSteps(Element& copy, bool subtree) const override;

 private:
  HtmlScriptElement(Document* document, Atom prefix);

  bool already_started_ = false;
  uint64_t parser_document_serial_ = 0;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_SCRIPT_ELEMENT_H_
