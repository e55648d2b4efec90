// The HTML fragment parsing algorithm over gumbo (innerHTML and outerHTML
// set, insertAdjacentHTML), with the context element given to gumbo as
// its fragment context tag and namespace. Scripts parsed here are marked
// already started: they never run. Documents that are not HTML parse
// fragments as HTML too, there being no XML parser.
#ifndef PLATFORM_RENDERER_HTML_FRAGMENT_PARSING_H_
#define PLATFORM_RENDERER_HTML_FRAGMENT_PARSING_H_

#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"

namespace velto::renderer::dom {

class DocumentFragment;
class Element;

// The nodes |markup| gives in |context|, in a fragment of the context's
// node document.
CefRefPtr<DocumentFragment> ParseHtmlFragment(const Element& context,
                                              std::u16string_view markup);

// innerHTML set: a template's contents for a template.
void SetInnerHtml(Element& element, std::u16string_view markup);
// outerHTML set: NoModificationAllowedError when the parent is a document;
// nothing without a parent.
DomException SetOuterHtml(Element& element, std::u16string_view markup);
// SyntaxError for a position other than beforebegin, afterbegin, beforeend
// and afterend; NoModificationAllowedError for beforebegin or afterend
// without an element or fragment parent.
DomException InsertAdjacentHtml(Element& element,
                                std::u16string_view position,
                                std::u16string_view markup);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_HTML_FRAGMENT_PARSING_H_
