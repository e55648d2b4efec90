/*
 * Walks elements in tree order, or up the parent chain, and asks a SelectorMatcher about each one.
 * QuerySelector and QuerySelectorAll start at the root's first element child and step with
 * NextUnder, so the root itself is not tested; the first stops at a match, the second collects
 * them all. MatchesSelectors and Closest start at the given element and pass it as the scope.
 */
#include "platform/renderer/dom/selectors/selector_query.h"

namespace velto::renderer {
namespace {

// The element after |element| in tree order, staying under |root|.
const SelectorElement* NextUnder(const SelectorElement& element,
                                 const SelectorQueryRoot& root) {
  if (const SelectorElement* child = element.SelectorFirstChild())
    return child;
  // Climbs until some ancestor has a next sibling. Under R with children A and B, and A holding
  // a1, the step from a1 climbs to A and returns B. The step from B sees R as parent and ends, so
  // R's own siblings are not reached.
  for (const SelectorElement* e = &element;;) {
    if (const SelectorElement* sibling = e->SelectorNextSibling())
      return sibling;
    const SelectorElement* parent = e->SelectorParent();
    // A document's or fragment's children have no parent element.
    if (!parent || parent == root.element)
      return nullptr;
    e = parent;
  }
}

}  // namespace

const SelectorElement* QuerySelector(const SelectorList& list,
                                     const SelectorQueryRoot& root,
                                     const MatchContext& context) {
  SelectorMatcher matcher(context, root.element);
  for (const SelectorElement* e = root.first_element_child; e;
       e = NextUnder(*e, root)) {
    if (matcher.Matches(list, *e))
      return e;
  }
  return nullptr;
}

std::vector<const SelectorElement*> QuerySelectorAll(
    const SelectorList& list,
    const SelectorQueryRoot& root,
    const MatchContext& context) {
  SelectorMatcher matcher(context, root.element);
  std::vector<const SelectorElement*> found;
  for (const SelectorElement* e = root.first_element_child; e;
       e = NextUnder(*e, root)) {
    if (matcher.Matches(list, *e))
      found.push_back(e);
  }
  return found;
}

bool MatchesSelectors(const SelectorList& list,
                      const SelectorElement& element,
                      const MatchContext& context) {
  SelectorMatcher matcher(context, &element);
  return matcher.Matches(list, element);
}

const SelectorElement* Closest(const SelectorList& list,
                               const SelectorElement& element,
                               const MatchContext& context) {
  SelectorMatcher matcher(context, &element);
  // The element itself is tried first, and the scope stays on it while |e| climbs.
  for (const SelectorElement* e = &element; e; e = e->SelectorParent()) {
    if (matcher.Matches(list, *e))
      return e;
  }
  return nullptr;
}

}  // namespace velto::renderer
