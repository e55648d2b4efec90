// Matches parsed selectors against elements, right to left: the subject's
// compound first (its type, id and classes turn most elements away), then
// outwards through the combinators, giving up on a whole branch as soon as
// no ancestor or sibling further out could match.
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_MATCHER_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_MATCHER_H_

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/renderer/dom/selectors/selector_element.h"
#include "platform/renderer/dom/selectors/selector_list.h"

namespace velto::renderer {

// What matching needs to know of the elements' document.
struct MatchContext {
  // HTML elements' names and attribute names match without regard to
  // ASCII case in an HTML document.
  bool html_document = true;
  // Quirks mode matches ids and classes without regard to ASCII case.
  bool quirks_mode = false;
  const SelectorElement* target = nullptr;   // :target
  const SelectorElement* focused = nullptr;  // :focus
};

class SelectorMatcher {
 public:
  // |scope| is what :scope matches; without one :scope is :root. Both must
  // outlive the matcher, which is meant for one query over a tree that does
  // not change meanwhile (it remembers sibling positions).
  SelectorMatcher(const MatchContext& context, const SelectorElement* scope);
  SelectorMatcher(const SelectorMatcher&) = delete;
  SelectorMatcher& operator=(const SelectorMatcher&) = delete;

  bool Matches(const SelectorList& list, const SelectorElement& element);

 private:
  enum class Result {
    kMatched,
    kNoMatch,         // another candidate may still match
    kFailsSiblings,   // no sibling further back can match
    kFailsAncestors,  // no ancestor further up can match
  };

  // Which siblings an :nth-* pseudo-class counts.
  enum class Counted { kAll, kSameType, kMatchingOf };

  // Where the last counted element stood, so that the next sibling in a
  // document-order walk is counted in one step rather than from its start.
  struct PositionCache {
    const PseudoClassSelector* pseudo;
    const SelectorElement* element;
    int position;
  };

  Result MatchFrom(const ComplexSelector& complex,
                   size_t index,
                   const SelectorElement& element);
  bool MatchCompound(const CompoundSelector& compound,
                     const SelectorElement& element);
  bool MatchType(const TypeSelector& type,
                 const SelectorElement& element) const;
  bool MatchAttribute(const AttributeSelector& attribute,
                      const SelectorElement& element) const;
  bool MatchPseudoClass(const PseudoClassSelector& pseudo,
                        const SelectorElement& element);
  bool MatchNth(const PseudoClassSelector& pseudo,
                const SelectorElement& element);
  bool MatchLang(const PseudoClassSelector& pseudo,
                 const SelectorElement& element) const;
  bool IsFocusWithin(const SelectorElement& element) const;

  // |element|'s 1-based position among the siblings |pseudo| counts,
  // from the start or from the end.
  int Position(const PseudoClassSelector& pseudo,
               const SelectorElement& element,
               Counted counted,
               bool from_end);
  bool IsCounted(const PseudoClassSelector& pseudo,
                 Counted counted,
                 const SelectorElement& subject,
                 const SelectorElement& sibling);
  // Whether |element| matches |pseudo|'s "of S", each pair decided once:
  // an S that itself counts "of S" siblings would otherwise take time
  // exponential in its nesting.
  bool MatchesOf(const PseudoClassSelector& pseudo,
                 const SelectorElement& element);

  struct OfKey {
    const PseudoClassSelector* pseudo;
    const SelectorElement* element;
    bool operator==(const OfKey&) const = default;
  };
  struct OfKeyHash {
    size_t operator()(const OfKey& key) const;
  };

  const MatchContext& context_;
  const SelectorElement* scope_;
  std::vector<PositionCache> positions_;
  std::unordered_map<OfKey, bool, OfKeyHash> matches_of_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_MATCHER_H_
