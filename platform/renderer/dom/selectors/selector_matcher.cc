/*
 * Decides whether an element matches a parsed selector list, working from the subject outwards.
 * Matches tries the complex selectors in turn; MatchFrom tests one compound on one element and
 * then follows the combinator to parents or earlier siblings, recursing with the next compound.
 * MatchCompound applies the cheap tests before attributes and pseudo-classes, and pseudo-classes
 * with a selector argument call back into Matches. Sibling positions and "of S" answers are
 * remembered in the matcher under the addresses of selector parts and elements, so neither the
 * list nor the tree may change while one matcher is in use.
 */
#include "platform/renderer/dom/selectors/selector_matcher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/common/ascii.h"

namespace velto::renderer {
namespace {

using View = std::u16string_view;

bool Equal(View a, View b, bool ignore_case) {
  return ignore_case ? EqualsIgnoringAsciiCase(a, b) : a == b;
}

bool StartsWith(View text, View prefix, bool ignore_case) {
  return text.size() >= prefix.size() &&
         Equal(text.substr(0, prefix.size()), prefix, ignore_case);
}

bool EndsWith(View text, View suffix, bool ignore_case) {
  return text.size() >= suffix.size() &&
         Equal(text.substr(text.size() - suffix.size()), suffix, ignore_case);
}

bool Contains(View text, View part, bool ignore_case) {
  if (!ignore_case)
    return text.find(part) != View::npos;
  // Written as a sum, because text.size() - part.size() would wrap round when the part is longer
  // than the text.
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsIgnoringAsciiCase(text.substr(i, part.size()), part))
      return true;
  }
  return false;
}

bool IsWhitespace(char16_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// [a~=v]: v is one of the whitespace-separated words of the value.
bool IncludesWord(View text, View word, bool ignore_case) {
  if (word.empty())
    return false;
  for (char16_t c : word) {
    if (IsWhitespace(c))
      return false;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsWhitespace(text[pos]))
      ++pos;
    size_t start = pos;
    while (pos < text.size() && !IsWhitespace(text[pos]))
      ++pos;
    if (pos > start &&
        Equal(text.substr(start, pos - start), word, ignore_case)) {
      return true;
    }
  }
  return false;
}

bool MatchValue(const AttributeSelector& attribute,
                View value,
                bool ignore_case) {
  View wanted = attribute.value;
  switch (attribute.op) {
    case AttributeOperator::kExists:
      return true;
    case AttributeOperator::kEquals:
      return Equal(value, wanted, ignore_case);
    case AttributeOperator::kIncludes:
      return IncludesWord(value, wanted, ignore_case);
    case AttributeOperator::kDashMatch:
      // [a|="en"] takes "en" and "en-GB" but not "eng"; the size test comes first so that the
      // character after the prefix exists.
      return Equal(value, wanted, ignore_case) ||
             (value.size() > wanted.size() && value[wanted.size()] == '-' &&
              StartsWith(value, wanted, ignore_case));
    // An empty value matches nothing with these three.
    case AttributeOperator::kPrefix:
      return !wanted.empty() && StartsWith(value, wanted, ignore_case);
    case AttributeOperator::kSuffix:
      return !wanted.empty() && EndsWith(value, wanted, ignore_case);
    case AttributeOperator::kSubstring:
      return !wanted.empty() && Contains(value, wanted, ignore_case);
  }
  return false;
}

bool MatchNamespace(const NamespaceConstraint& ns, View uri) {
  switch (ns.kind) {
    case NamespaceConstraint::Kind::kAny:
      return true;
    case NamespaceConstraint::Kind::kNone:
      return uri.empty();
    case NamespaceConstraint::Kind::kUri:
      return uri == ns.uri;
  }
  return false;
}

bool SameType(const SelectorElement& a, const SelectorElement& b) {
  return a.LocalName() == b.LocalName() && a.NamespaceUri() == b.NamespaceUri();
}

// Whether position |position| (from 1) is a*n+b for some n >= 0.
bool IsNthPosition(int a, int b, int position) {
  // Widened first, because position - b can overflow an int when b is near its lower limit.
  int64_t offset = int64_t{position} - b;
  if (a == 0)
    return offset == 0;
  // Both must hold. For 2n+1, position 5 gives offset 4 and n = 2. For -n+3, position 2 gives
  // offset -1 and n = 1, while position 5 gives offset 2 and n = -2, which is refused.
  return offset % a == 0 && offset / a >= 0;
}

}  // namespace

SelectorMatcher::SelectorMatcher(const MatchContext& context,
                                 const SelectorElement* scope)
    : context_(context), scope_(scope) {}

// The kinds of failure only steer the loops inside MatchFrom; here anything but kMatched is a
// plain miss.
bool SelectorMatcher::Matches(const SelectorList& list,
                              const SelectorElement& element) {
  for (const ComplexSelector& complex : list.selectors) {
    if (MatchFrom(complex, 0, element) == Result::kMatched)
      return true;
  }
  return false;
}

// A failure tells the calling loop how much further searching is worthwhile. kNoMatch lets it try
// the next candidate, kFailsSiblings says that earlier siblings cannot help either, and
// kFailsAncestors that higher ancestors cannot. In "x ~ y ~ z", once the nearest y before z has no
// x before it, a y further left has even fewer siblings to offer, so the outer loop stops. |index|
// must lie within the compounds, so a complex selector needs at least one.
SelectorMatcher::Result SelectorMatcher::MatchFrom(
    const ComplexSelector& complex,
    size_t index,
    const SelectorElement& element) {
  const CompoundSelector& compound = complex.compounds[index];
  if (!MatchCompound(compound, element))
    return Result::kNoMatch;
  if (index + 1 == complex.compounds.size())
    return Result::kMatched;
  size_t next = index + 1;
  switch (compound.combinator) {
    case Combinator::kChild: {
      const SelectorElement* parent = element.SelectorParent();
      if (!parent)
        return Result::kFailsAncestors;
      Result result = MatchFrom(complex, next, *parent);
      // Siblings of the parent are not what an outer loop walks.
      return result == Result::kFailsSiblings ? Result::kNoMatch : result;
    }
    case Combinator::kDescendant:
      // The nearest ancestor matching "b" in "a > b c" may have the wrong parent, so the loop goes
      // on upwards after kNoMatch instead of settling for the first b.
      for (const SelectorElement* ancestor = element.SelectorParent(); ancestor;
           ancestor = ancestor->SelectorParent()) {
        Result result = MatchFrom(complex, next, *ancestor);
        // An ancestor further up has only fewer ancestors of its own.
        if (result == Result::kMatched || result == Result::kFailsAncestors)
          return result;
      }
      return Result::kFailsAncestors;
    case Combinator::kNextSibling: {
      const SelectorElement* sibling = element.SelectorPreviousSibling();
      if (!sibling)
        return Result::kFailsSiblings;
      // Only one sibling is tried, so its result passes through unchanged; siblings share their
      // parent, which keeps kFailsAncestors true for this element too.
      return MatchFrom(complex, next, *sibling);
    }
    case Combinator::kSubsequentSibling:
      for (const SelectorElement* sibling = element.SelectorPreviousSibling();
           sibling; sibling = sibling->SelectorPreviousSibling()) {
        Result result = MatchFrom(complex, next, *sibling);
        // kFailsAncestors ends the loop as well, since the remaining siblings have the same
        // ancestors.
        if (result != Result::kNoMatch)
          return result;
      }
      return Result::kFailsSiblings;
  }
  return Result::kNoMatch;
}

bool SelectorMatcher::MatchCompound(const CompoundSelector& compound,
                                    const SelectorElement& element) {
  if (compound.pseudo_element)
    return false;
  if (compound.has_type && !MatchType(compound.type, element))
    return false;
  for (const std::u16string& id : compound.ids) {
    // Quirks mode compares ids and classes without regard to ASCII case. An element without an id
    // offers an empty string, which equals no non-empty id.
    if (!Equal(element.SelectorId(), id, context_.quirks_mode))
      return false;
  }
  if (!compound.classes.empty()) {
    size_t count = element.ClassCount();
    for (const std::u16string& wanted : compound.classes) {
      bool found = false;
      for (size_t i = 0; i < count && !found; ++i)
        found = Equal(element.ClassAt(i), wanted, context_.quirks_mode);
      if (!found)
        return false;
    }
  }
  for (const AttributeSelector& attribute : compound.attributes) {
    if (!MatchAttribute(attribute, element))
      return false;
  }
  for (const PseudoClassSelector& pseudo : compound.pseudo_classes) {
    if (!MatchPseudoClass(pseudo, element))
      return false;
  }
  return true;
}

bool SelectorMatcher::MatchType(const TypeSelector& type,
                                const SelectorElement& element) const {
  // An empty name is "*", which leaves only the namespace to test. In an HTML document "DIV"
  // matches an HTML div through its lower-case form, while an SVG linearGradient needs its exact
  // spelling.
  if (!type.local_name.empty()) {
    View name = element.LocalName();
    // Names written in lower case need not ask whether the element is HTML.
    if (type.local_name == type.lower_local_name ||
        !(context_.html_document && element.IsHtml())) {
      if (name != type.local_name)
        return false;
    } else if (name != type.lower_local_name) {
      return false;
    }
  }
  return MatchNamespace(type.ns, element.NamespaceUri());
}

bool SelectorMatcher::MatchAttribute(const AttributeSelector& attribute,
                                     const SelectorElement& element) const {
  size_t count = element.AttributeCount();
  if (count == 0)
    return false;
  bool html = context_.html_document && element.IsHtml();
  // The s flag fails both halves and so compares exactly. The i flag applies to elements outside
  // HTML too, while the legacy rule needs an HTML element in an HTML document.
  bool ignore_case = attribute.value_case == AttributeCase::kIgnore ||
                     (attribute.value_case == AttributeCase::kDefault &&
                      attribute.legacy_case_insensitive && html);
  // With "*|" several attributes may share the name; any one may match.
  for (size_t i = 0; i < count; ++i) {
    SelectorAttribute candidate = element.AttributeAt(i);
    // Attribute names ignore case only on HTML elements in HTML documents, so [HREF] finds href
    // there but not in XML.
    if (!Equal(candidate.local_name, attribute.local_name, html) ||
        !MatchNamespace(attribute.ns, candidate.namespace_uri)) {
      continue;
    }
    if (MatchValue(attribute, candidate.value, ignore_case))
      return true;
  }
  return false;
}

bool SelectorMatcher::MatchPseudoClass(const PseudoClassSelector& pseudo,
                                       const SelectorElement& element) {
  switch (pseudo.kind) {
    case PseudoClass::kNot:
      // The nested list is matched afresh from this element, so ":is(a b)" may find its a anywhere
      // above it, whatever the outer selector has matched. |selectors| must be set for :not, :is
      // and :where.
      return !Matches(*pseudo.selectors, element);
    case PseudoClass::kIs:
    case PseudoClass::kWhere:
      return Matches(*pseudo.selectors, element);
    case PseudoClass::kNthChild:
    case PseudoClass::kNthLastChild:
    case PseudoClass::kNthOfType:
    case PseudoClass::kNthLastOfType:
      return MatchNth(pseudo, element);
    case PseudoClass::kFirstChild:
      // Asks only for siblings and not for a parent, so the document element counts as a first,
      // last and only child.
      return !element.SelectorPreviousSibling();
    case PseudoClass::kLastChild:
      return !element.SelectorNextSibling();
    case PseudoClass::kOnlyChild:
      return !element.SelectorPreviousSibling() &&
             !element.SelectorNextSibling();
    case PseudoClass::kFirstOfType:
    case PseudoClass::kLastOfType:
    case PseudoClass::kOnlyOfType: {
      if (pseudo.kind != PseudoClass::kLastOfType) {
        for (const SelectorElement* sibling = element.SelectorPreviousSibling();
             sibling; sibling = sibling->SelectorPreviousSibling()) {
          if (SameType(*sibling, element))
            return false;
        }
      }
      if (pseudo.kind != PseudoClass::kFirstOfType) {
        for (const SelectorElement* sibling = element.SelectorNextSibling();
             sibling; sibling = sibling->SelectorNextSibling()) {
          if (SameType(*sibling, element))
            return false;
        }
      }
      return true;
    }
    case PseudoClass::kEmpty:
      return element.IsEmpty();
    case PseudoClass::kRoot:
      return element.IsRoot();
    case PseudoClass::kScope:
      // Without a scope element, :scope means the same as :root.
      return scope_ ? &element == scope_ : element.IsRoot();
    case PseudoClass::kLink:
    case PseudoClass::kAnyLink:
      return element.HasState(ElementState::kLink);
    case PseudoClass::kVisited:
    case PseudoClass::kHover:
    case PseudoClass::kActive:
      return false;
    case PseudoClass::kFocus:
      return &element == context_.focused;
    case PseudoClass::kFocusWithin:
      return IsFocusWithin(element);
    case PseudoClass::kTarget:
      return &element == context_.target;
    case PseudoClass::kChecked:
      return element.HasState(ElementState::kChecked);
    case PseudoClass::kIndeterminate:
      return element.HasState(ElementState::kIndeterminate);
    case PseudoClass::kDisabled:
      return element.HasState(ElementState::kDisabled);
    case PseudoClass::kEnabled:
      return element.HasState(ElementState::kEnabled);
    case PseudoClass::kDefined:
      return element.HasState(ElementState::kDefined);
    case PseudoClass::kRequired:
      return element.HasState(ElementState::kRequired);
    case PseudoClass::kOptional:
      return element.HasState(ElementState::kOptional);
    case PseudoClass::kReadOnly:
      return !element.HasState(ElementState::kReadWrite);
    case PseudoClass::kReadWrite:
      return element.HasState(ElementState::kReadWrite);
    case PseudoClass::kLang:
      return MatchLang(pseudo, element);
  }
  return false;
}

// Climbs from the focused element, so the cost follows the depth of the focus and not the size of
// the subtree under |element|. The focused element itself counts, and with nothing focused the
// answer is false.
bool SelectorMatcher::IsFocusWithin(const SelectorElement& element) const {
  for (const SelectorElement* focus = context_.focused; focus;
       focus = focus->SelectorParent()) {
    if (focus == &element)
      return true;
  }
  return false;
}

bool SelectorMatcher::MatchNth(const PseudoClassSelector& pseudo,
                               const SelectorElement& element) {
  bool from_end = pseudo.kind == PseudoClass::kNthLastChild ||
                  pseudo.kind == PseudoClass::kNthLastOfType;
  Counted counted = Counted::kAll;
  if (pseudo.kind == PseudoClass::kNthOfType ||
      pseudo.kind == PseudoClass::kNthLastOfType) {
    counted = Counted::kSameType;
  } else if (pseudo.selectors) {
    // "of S" counts among the siblings matching S, the element with them.
    if (!MatchesOf(pseudo, element))
      return false;
    // The early return above also means that only elements matching S reach Position, so an
    // element remembered there is itself a counted one.
    counted = Counted::kMatchingOf;
  }
  return IsNthPosition(pseudo.a, pseudo.b,
                       Position(pseudo, element, counted, from_end));
}

bool SelectorMatcher::IsCounted(const PseudoClassSelector& pseudo,
                                Counted counted,
                                const SelectorElement& subject,
                                const SelectorElement& sibling) {
  switch (counted) {
    case Counted::kAll:
      return true;
    case Counted::kSameType:
      return SameType(subject, sibling);
    case Counted::kMatchingOf:
      return MatchesOf(pseudo, sibling);
  }
  return false;
}

// Remembers the answer for each pair of pseudo-class and element, because counting positions asks
// about the same siblings again and again. Negative answers are stored too.
bool SelectorMatcher::MatchesOf(const PseudoClassSelector& pseudo,
                                const SelectorElement& element) {
  OfKey key{&pseudo, &element};
  auto found = matches_of_.find(key);
  if (found != matches_of_.end())
    return found->second;
  // Matching can come back to this map for an "of S" nested in S, so |found| is not reused and the
  // entry is added afterwards.
  bool matches = Matches(*pseudo.selectors, element);
  matches_of_.emplace(key, matches);
  return matches;
}

size_t SelectorMatcher::OfKeyHash::operator()(const OfKey& key) const {
  return std::hash<const void*>()(key.pseudo) * 31 +
         std::hash<const void*>()(key.element);
}

// Gives the position, from 1, among the counted siblings, from either end. For each pseudo-class
// the last element placed is remembered, so that visiting siblings in document order avoids a full
// count each time. With five children, :nth-last-child places the first by counting four
// followers, giving 5, and the second from the cache as 5 - 1 = 4.
int SelectorMatcher::Position(const PseudoClassSelector& pseudo,
                              const SelectorElement& element,
                              Counted counted,
                              bool from_end) {
  const SelectorElement* previous = element.SelectorPreviousSibling();
  while (previous && !IsCounted(pseudo, counted, element, *previous))
    previous = previous->SelectorPreviousSibling();

  // Looked up only now: counting may match "of S", which can add entries.
  PositionCache* cache = nullptr;
  for (PositionCache& entry : positions_) {
    if (entry.pseudo == &pseudo)
      cache = &entry;
  }
  int position = 1;
  // The cache helps only if the remembered element is the nearest counted sibling before this one;
  // otherwise the position is counted from scratch.
  if (previous && cache && cache->element == previous) {
    position = from_end ? cache->position - 1 : cache->position + 1;
  } else if (!from_end) {
    for (const SelectorElement* sibling = previous; sibling;
         sibling = sibling->SelectorPreviousSibling()) {
      if (IsCounted(pseudo, counted, element, *sibling))
        ++position;
    }
  } else {
    for (const SelectorElement* sibling = element.SelectorNextSibling();
         sibling; sibling = sibling->SelectorNextSibling()) {
      if (IsCounted(pseudo, counted, element, *sibling))
        ++position;
    }
  }
  // Found again, since the counting loops may have added entries for pseudo-classes nested in S.
  cache = nullptr;
  for (PositionCache& entry : positions_) {
    if (entry.pseudo == &pseudo)
      cache = &entry;
  }
  if (!cache) {
    positions_.push_back({&pseudo, &element, position});
  } else {
    cache->element = &element;
    cache->position = position;
  }
  return position;
}

bool SelectorMatcher::MatchLang(const PseudoClassSelector& pseudo,
                                const SelectorElement& element) const {
  // The language is the nearest xml:lang or lang, on the element or an
  // ancestor (xml:lang first); with neither it is unknown and matches
  // nothing.
  for (const SelectorElement* e = &element; e; e = e->SelectorParent()) {
    // Unset differs from empty: lang="" is a language found, so it ends the climb and keeps an
    // ancestor's from being inherited.
    std::optional<View> language;
    for (size_t i = 0, count = e->AttributeCount(); i < count; ++i) {
      SelectorAttribute attribute = e->AttributeAt(i);
      if (attribute.local_name != u"lang")
        continue;
      if (attribute.namespace_uri == kXmlNamespace) {
        // xml:lang wins whatever the order of the attributes, so the search ends here; a plain
        // lang is kept only until one turns up.
        language = attribute.value;
        break;
      }
      if (attribute.namespace_uri.empty())
        language = attribute.value;
    }
    if (!language)
      continue;
    for (const std::u16string& wanted : pseudo.languages) {
      // "en" matches "en" and "en-GB", not "eng".
      if (StartsWith(*language, wanted, /*ignore_case=*/true) &&
          (language->size() == wanted.size() ||
           (*language)[wanted.size()] == '-')) {
        return true;
      }
    }
    // The nearest language settles it: an element with lang="fr" inside lang="en" does not match
    // :lang(en).
    return false;
  }
  return false;
}

}  // namespace velto::renderer
