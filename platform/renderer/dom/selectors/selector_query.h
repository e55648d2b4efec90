// The DOM's selector queries over SelectorElement: querySelector(All),
// matches and closest, given a parsed list (see SelectorCache).
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_QUERY_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_QUERY_H_

#include <vector>

#include "platform/renderer/dom/selectors/selector_element.h"
#include "platform/renderer/dom/selectors/selector_list.h"
#include "platform/renderer/dom/selectors/selector_matcher.h"

namespace velto::renderer {

// The node a query runs under. A document or a fragment is not an element:
// the query sees it only through its element children, and :scope is then
// :root.
struct SelectorQueryRoot {
  static SelectorQueryRoot ForElement(const SelectorElement& element) {
    return {&element, element.SelectorFirstChild()};
  }
  static SelectorQueryRoot ForDocumentOrFragment(
      const SelectorElement* first_element_child) {
    return {nullptr, first_element_child};
  }

  const SelectorElement* element;  // null for a document or fragment
  const SelectorElement* first_element_child;
};

// The first of |root|'s descendants, in tree order, that |list| matches.
// Matching looks at the whole tree (an element query's "body div" finds
// divs under it inside a body above it), with :scope the root.
const SelectorElement* QuerySelector(const SelectorList& list,
                                     const SelectorQueryRoot& root,
                                     const MatchContext& context);
// All of them, in tree order.
std::vector<const SelectorElement*> QuerySelectorAll(
    const SelectorList& list,
    const SelectorQueryRoot& root,
    const MatchContext& context);
// element.matches(): :scope is the element.
bool MatchesSelectors(const SelectorList& list,
                      const SelectorElement& element,
                      const MatchContext& context);
// element.closest(): the element or its nearest ancestor that matches;
// :scope is the element.
const SelectorElement* Closest(const SelectorList& list,
                               const SelectorElement& element,
                               const MatchContext& context);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_QUERY_H_
