// A parsed selector list, laid out for matching right to left: each complex
// selector holds its compounds from the subject (rightmost) outwards, and
// each compound keeps its cheap tests (type, id, classes) apart from the
// rest so that most elements are turned away by those alone.
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_LIST_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_LIST_H_

#include <memory>
#include <string>
#include <vector>

namespace velto::renderer {

struct SelectorList;

struct NamespaceConstraint {
  enum class Kind {
    kAny,   // no prefix (and no default namespace), or "*|"
    kNone,  // "|"
    kUri,   // a declared prefix or the default namespace
  };
  Kind kind = Kind::kAny;
  std::u16string uri;
};

struct TypeSelector {
  std::u16string local_name;        // empty for "*"
  std::u16string lower_local_name;  // for HTML elements in HTML documents
  NamespaceConstraint ns;
};

enum class AttributeOperator {
  kExists,     // [a]
  kEquals,     // [a=v]
  kIncludes,   // [a~=v]
  kDashMatch,  // [a|=v]
  kPrefix,     // [a^=v]
  kSuffix,     // [a$=v]
  kSubstring,  // [a*=v]
};

enum class AttributeCase {
  kDefault,    // HTML's rule: a few legacy attributes ignore case
  kIgnore,     // the i flag
  kSensitive,  // the s flag
};

struct AttributeSelector {
  std::u16string local_name;
  NamespaceConstraint ns;
  AttributeOperator op = AttributeOperator::kExists;
  std::u16string value;
  AttributeCase value_case = AttributeCase::kDefault;
  // With kDefault: whether HTML matches this attribute's value without
  // regard to case (type, checked, lang, ...), decided when parsed.
  bool legacy_case_insensitive = false;
};

enum class PseudoClass {
  kNot,
  kIs,
  kWhere,
  kNthChild,
  kNthLastChild,
  kNthOfType,
  kNthLastOfType,
  kFirstChild,
  kLastChild,
  kOnlyChild,
  kFirstOfType,
  kLastOfType,
  kOnlyOfType,
  kEmpty,
  kRoot,
  kScope,
  kLink,
  kAnyLink,
  kVisited,  // history is not exposed, so it never matches
  kHover,    // nothing is pointed at or pressed: never matches
  kActive,
  kFocus,
  kFocusWithin,
  kTarget,
  kChecked,
  kIndeterminate,
  kDisabled,
  kEnabled,
  kDefined,
  kRequired,
  kOptional,
  kReadOnly,
  kReadWrite,
  kLang,
};

struct PseudoClassSelector {
  PseudoClassSelector();
  PseudoClassSelector(PseudoClassSelector&&) noexcept;
  PseudoClassSelector& operator=(PseudoClassSelector&&) noexcept;
  ~PseudoClassSelector();

  PseudoClass kind = PseudoClass::kRoot;
  // :nth-*(an+b): matches the positions a*n+b for some n >= 0, counted from
  // 1.
  int a = 0;
  int b = 0;
  // :not(), :is(), :where(), and the "of S" of :nth-child and
  // :nth-last-child (null when absent).
  std::unique_ptr<SelectorList> selectors;
  std::vector<std::u16string> languages;  // :lang()
};

enum class Combinator {
  kDescendant,         // "a b"
  kChild,              // "a > b"
  kNextSibling,        // "a + b"
  kSubsequentSibling,  // "a ~ b"
};

struct CompoundSelector {
  bool has_type = false;  // false: any element ("*" with any namespace)
  TypeSelector type;
  std::vector<std::u16string> ids;
  std::vector<std::u16string> classes;
  std::vector<AttributeSelector> attributes;
  std::vector<PseudoClassSelector> pseudo_classes;
  // It ends in a pseudo-element ("p::before"): it matches no element, as
  // none is one.
  bool pseudo_element = false;
  // How the compound to the left (the next one here) relates to this one;
  // unused on the leftmost.
  Combinator combinator = Combinator::kDescendant;
};

struct ComplexSelector {
  std::vector<CompoundSelector> compounds;  // subject first
};

struct SelectorList {
  std::vector<ComplexSelector> selectors;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_LIST_H_
