// The DOM's "scope-match a selectors string" over a node: querySelector,
// querySelectorAll, matches and closest, with a SyntaxError for a string
// that does not parse. Parsed lists are kept in one cache per thread.
#ifndef PLATFORM_RENDERER_DOM_SELECTOR_QUERIES_H_
#define PLATFORM_RENDERER_DOM_SELECTOR_QUERIES_H_

#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"

namespace velto::renderer::dom {

class Element;
class Node;
class NodeList;

// |root| is an element, a document or a fragment; for any other node
// nothing matches.
DomResult<Element*> QuerySelector(Node& root, std::u16string_view selectors);
DomResult<CefRefPtr<NodeList>> QuerySelectorAll(Node& root,
                                                std::u16string_view selectors);
DomResult<bool> Matches(Element& element, std::u16string_view selectors);
DomResult<Element*> Closest(Element& element, std::u16string_view selectors);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_SELECTOR_QUERIES_H_
