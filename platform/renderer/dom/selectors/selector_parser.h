// Reads a selector list from text into a SelectorList, or says why it is not
// one: the DOM throws a SyntaxError on failure, so failure is a value here.
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_PARSER_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_PARSER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/renderer/dom/selectors/css_tokenizer.h"
#include "platform/renderer/dom/selectors/selector_list.h"

namespace velto::renderer {

enum class SelectorParseErrorKind {
  kEmpty,            // no selector, or an empty one in a list
  kUnexpectedToken,  // a token that cannot stand where it is
  kUnknownPseudoClass,
  // An unknown pseudo-element ("::x"), one inside :not() and the like, or
  // anything after one.
  kPseudoElement,
  kUndeclaredPrefix,  // "ns|a" without a declared "ns"
  kInvalidNth,        // not an an+b
  kInvalidAttribute,
  kTooComplex,  // nested or chained past what the matcher recurses
};

struct SelectorParseError {
  SelectorParseErrorKind kind = SelectorParseErrorKind::kEmpty;
  size_t offset = 0;  // in UTF-16 units of the text
};

const char* SelectorParseErrorMessage(SelectorParseErrorKind kind);

struct SelectorParseResult {
  std::shared_ptr<const SelectorList> list;  // null when the text failed
  SelectorParseError error;

  bool ok() const { return list != nullptr; }
};

// Namespace prefixes a style sheet would declare; the DOM's queries declare
// none, so "svg|rect" fails there while "*|rect" does not.
struct SelectorNamespaces {
  std::vector<std::pair<std::u16string, std::u16string>> prefixes;
};

class SelectorParser {
 public:
  // Matching recurses once per compound and once per nested selector list;
  // a selector deeper than this (none a page writes by hand comes close)
  // is refused rather than risk the thread's stack.
  static constexpr int kMaxDepth = 128;

  static SelectorParseResult Parse(
      std::u16string_view text,
      const SelectorNamespaces* namespaces = nullptr);

 private:
  SelectorParser(std::vector<CssToken> tokens,
                 const SelectorNamespaces* namespaces);

  // Each reads tokens [begin, end) and, for lists and complex selectors,
  // adds to |depth| how deep matching it recurses.
  bool ParseList(size_t begin,
                 size_t end,
                 bool forgiving,
                 SelectorList* list,
                 int* depth);
  bool ParseComplex(size_t begin,
                    size_t end,
                    ComplexSelector* complex,
                    int* depth);
  bool ParseCompound(size_t* pos,
                     size_t end,
                     CompoundSelector* compound,
                     int* depth);
  bool ParseTypeSelector(size_t* pos, size_t end, CompoundSelector* compound);
  bool ParseAttribute(size_t begin, size_t end, AttributeSelector* attribute);
  bool ParsePseudoClass(size_t* pos,
                        size_t end,
                        PseudoClassSelector* pseudo,
                        int* depth);
  bool ParseArguments(size_t begin,
                      size_t end,
                      PseudoClassSelector* pseudo,
                      int* depth);
  bool ParseNth(size_t begin,
                size_t end,
                PseudoClassSelector* pseudo,
                int* depth);
  bool ParseLanguages(size_t begin, size_t end, PseudoClassSelector* pseudo);
  // Whether the colon at |pos| starts a pseudo-element a browser knows
  // ("::before", or the legacy ":before").
  bool IsPseudoElement(size_t pos, size_t end) const;
  bool ResolvePrefix(const CssToken& prefix, NamespaceConstraint* ns);

  // The index of the token that closes the block opened at |open|, or
  // |end| when the input ends first (CSS closes what is open at the end).
  size_t BlockEnd(size_t open, size_t end) const;
  size_t SkipWhitespace(size_t pos, size_t end) const;
  bool IsDelim(size_t pos, size_t end, char32_t c) const;
  bool Fail(SelectorParseErrorKind kind, size_t pos);

  std::vector<CssToken> tokens_;
  const SelectorNamespaces* namespaces_;
  size_t text_size_ = 0;
  int nesting_ = 0;
  SelectorParseError error_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_PARSER_H_
