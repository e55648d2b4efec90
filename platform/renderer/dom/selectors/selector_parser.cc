/*
 * Turns selector text into a SelectorList by recursive descent over an array of tokens. Parse
 * tokenizes the text, then ParseList splits it at commas, ParseComplex at combinators, and
 * ParseCompound reads a type selector followed by ids, classes, attributes and pseudo-classes. The
 * arguments of functional pseudo-classes lead back into ParseList, with nesting_ counting how deep
 * that has gone. The parsing methods work on a half-open range [begin, end) of token indexes, so a
 * nested parse stays inside its own parentheses. A failure goes through Fail, which records the
 * kind and place in error_, and the false it returns passes up unchanged until Parse reports it or
 * a forgiving list drops the item.
 */
#include "platform/renderer/dom/selectors/selector_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "platform/common/ascii.h"

namespace velto::renderer {
namespace {

using Type = CssTokenType;

// Keywords such as "odd", "of" and "i" compare without regard to ASCII case, so "ODD" is accepted
// too.
bool IsIdent(const CssToken& token, std::u16string_view name) {
  return token.type == Type::kIdent &&
         EqualsIgnoringAsciiCase(token.value, name);
}

// Attributes whose values HTML matches without regard to ASCII case, on
// HTML elements in HTML documents, unless the selector says "s".
bool IsLegacyCaseInsensitiveAttribute(std::u16string_view name) {
  // The array's size must equal the number of entries: a larger one would still compile and leave
  // empty names at the end, which an empty |name| would equal.
  static constexpr std::array<std::u16string_view, 46> kNames = {
      u"accept",    u"accept-charset", u"align",     u"alink",    u"axis",
      u"bgcolor",   u"charset",        u"checked",   u"clear",    u"codetype",
      u"color",     u"compact",        u"declare",   u"defer",    u"dir",
      u"direction", u"disabled",       u"enctype",   u"face",     u"frame",
      u"hreflang",  u"http-equiv",     u"lang",      u"language", u"link",
      u"media",     u"method",         u"multiple",  u"nohref",   u"noresize",
      u"noshade",   u"nowrap",         u"readonly",  u"rel",      u"rev",
      u"rules",     u"scope",          u"scrolling", u"selected", u"shape",
      u"target",    u"text",           u"type",      u"valign",   u"valuetype",
      u"vlink"};
  // The comparison is exact, so the caller has to pass the name already in lower case, as
  // ParseAttribute does.
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// One row of the tables below, pairing a name as written after the colon with the kind stored in
// the parsed selector.
struct PseudoClassName {
  std::u16string_view name;
  PseudoClass kind;
};

// Names valid without parentheses. They are kept apart from the functional ones so that ":hover()"
// and a bare ":not" are both refused as unknown.
constexpr PseudoClassName kPlainPseudoClasses[] = {
    {u"first-child", PseudoClass::kFirstChild},
    {u"last-child", PseudoClass::kLastChild},
    {u"only-child", PseudoClass::kOnlyChild},
    {u"first-of-type", PseudoClass::kFirstOfType},
    {u"last-of-type", PseudoClass::kLastOfType},
    {u"only-of-type", PseudoClass::kOnlyOfType},
    {u"empty", PseudoClass::kEmpty},
    {u"root", PseudoClass::kRoot},
    {u"scope", PseudoClass::kScope},
    {u"link", PseudoClass::kLink},
    {u"any-link", PseudoClass::kAnyLink},
    {u"visited", PseudoClass::kVisited},
    {u"hover", PseudoClass::kHover},
    {u"active", PseudoClass::kActive},
    {u"focus", PseudoClass::kFocus},
    {u"focus-within", PseudoClass::kFocusWithin},
    {u"target", PseudoClass::kTarget},
    {u"checked", PseudoClass::kChecked},
    {u"indeterminate", PseudoClass::kIndeterminate},
    {u"disabled", PseudoClass::kDisabled},
    {u"enabled", PseudoClass::kEnabled},
    {u"defined", PseudoClass::kDefined},
    {u"required", PseudoClass::kRequired},
    {u"optional", PseudoClass::kOptional},
    {u"read-only", PseudoClass::kReadOnly},
    {u"read-write", PseudoClass::kReadWrite},
};

// Names valid only with parentheses. A kind added here also needs a case in ParseArguments, or its
// arguments are read as an an+b expression.
constexpr PseudoClassName kFunctionalPseudoClasses[] = {
    {u"not", PseudoClass::kNot},
    {u"is", PseudoClass::kIs},
    {u"where", PseudoClass::kWhere},
    {u"nth-child", PseudoClass::kNthChild},
    {u"nth-last-child", PseudoClass::kNthLastChild},
    {u"nth-of-type", PseudoClass::kNthOfType},
    {u"nth-last-of-type", PseudoClass::kNthLastOfType},
    {u"lang", PseudoClass::kLang},
};

// CSS 2 wrote these pseudo-elements with one colon.
constexpr std::u16string_view kLegacyPseudoElements[] = {
    u"before", u"after", u"first-line", u"first-letter"};
// The pseudo-elements a browser knows, written with two colons.
constexpr std::u16string_view kPseudoElements[] = {
    u"before",       u"after",         u"first-line",
    u"first-letter", u"marker",        u"placeholder",
    u"selection",    u"backdrop",      u"file-selector-button",
    u"cue",          u"grammar-error", u"spelling-error",
    u"target-text"};

bool IsOneOf(std::u16string_view name,
             std::span<const std::u16string_view> names) {
  for (std::u16string_view known : names) {
    if (EqualsIgnoringAsciiCase(known, name))
      return true;
  }
  return false;
}

// Taking the table by reference to an array lets N be deduced, so one function serves tables of
// different lengths. |kind| is written only when the name is found.
template <size_t N>
bool LookUp(const PseudoClassName (&table)[N],
            std::u16string_view name,
            PseudoClass* kind) {
  for (const PseudoClassName& entry : table) {
    if (EqualsIgnoringAsciiCase(entry.name, name)) {
      *kind = entry.kind;
      return true;
    }
  }
  return false;
}

// Casting a double outside int's range is undefined behaviour, hence the clamp first: 1e10 becomes
// 2147483647. NaN passes through std::clamp unchanged, so it is turned into 0 beforehand.
int ClampToInt(double value) {
  if (std::isnan(value))
    return 0;
  return static_cast<int>(std::clamp(value,
                                     double{std::numeric_limits<int>::min()},
                                     double{std::numeric_limits<int>::max()}));
}

// "n-123" (any case of n) gives 123 in |digits|.
bool ParseNDashDigits(std::u16string_view text, int* digits) {
  // At least one digit must follow the dash, so "n-" alone is refused here and handled separately
  // by ParseNth. Setting bit 0x20 folds "N" to "n".
  if (text.size() < 3 || (text[0] | 0x20) != 'n' || text[1] != '-')
    return false;
  double value = 0;
  for (char16_t c : text.substr(2)) {
    if (!IsAsciiDigit(c))
      return false;
    // Summing in a double keeps a long run of digits from overflowing an int; the result is
    // clamped at the end. "n-12" goes 1, then 1 * 10 + 2 = 12.
    value = value * 10 + (c - '0');
  }
  *digits = ClampToInt(value);
  return true;
}

// Negating the lowest int overflows, as its positive counterpart is one more than the highest int,
// so that one value saturates.
int Negate(int value) {
  return value == std::numeric_limits<int>::min()
             ? std::numeric_limits<int>::max()
             : -value;
}

}  // namespace

// The messages are string literals, so callers may keep the pointer and must not free it.
const char* SelectorParseErrorMessage(SelectorParseErrorKind kind) {
  switch (kind) {
    case SelectorParseErrorKind::kEmpty:
      return "a selector is missing";
    case SelectorParseErrorKind::kUnexpectedToken:
      return "unexpected token";
    case SelectorParseErrorKind::kUnknownPseudoClass:
      return "unknown pseudo-class";
    case SelectorParseErrorKind::kPseudoElement:
      return "an unknown pseudo-element, or one where none may stand";
    case SelectorParseErrorKind::kUndeclaredPrefix:
      return "undeclared namespace prefix";
    case SelectorParseErrorKind::kInvalidNth:
      return "not an an+b expression";
    case SelectorParseErrorKind::kInvalidAttribute:
      return "malformed attribute selector";
    case SelectorParseErrorKind::kTooComplex:
      return "selector nested too deeply";
  }
  // Reached only for a value that is none of the enumerators. Leaving out a default case lets
  // compilers warn when a new kind has no message.
  return "invalid selector";
}

// static
SelectorParseResult SelectorParser::Parse(
    std::u16string_view text,
    const SelectorNamespaces* namespaces) {
  // |namespaces| may be null, in which case a named prefix counts as undeclared.
  SelectorParser parser(CssTokenizer::Tokenize(text), namespaces);
  // Must be set before parsing starts, since Fail reports this offset for faults at the end of the
  // input.
  parser.text_size_ = text.size();
  auto list = std::make_shared<SelectorList>();
  int depth = 0;
  SelectorParseResult result;
  if (parser.ParseList(0, parser.tokens_.size(), /*forgiving=*/false,
                       list.get(), &depth)) {
    // Depth is the longest chain of compounds plus whatever is nested inside them. It is known in
    // full only after parsing, so a selector can parse well and still be refused here, while
    // nesting_ and the compound count limit the work done before that.
    if (depth <= kMaxDepth) {
      result.list = std::move(list);
      return result;
    }
    parser.Fail(SelectorParseErrorKind::kTooComplex, 0);
  }
  // A failure is returned up at once without a second Fail, so error_ still holds the fault that
  // stopped the parse. Faults forgiven earlier also wrote to it, which is why it is copied only on
  // this path.
  result.error = parser.error_;
  return result;
}

SelectorParser::SelectorParser(std::vector<CssToken> tokens,
                               const SelectorNamespaces* namespaces)
    : tokens_(std::move(tokens)), namespaces_(namespaces) {}

// Returns false in every case so that callers can write "return Fail(...)". A |pos| past the last
// token gives the text's length, while the end of a nested range gives its closer: ":not(a >)" is
// reported at the ")".
bool SelectorParser::Fail(SelectorParseErrorKind kind, size_t pos) {
  error_.kind = kind;
  error_.offset = pos < tokens_.size() ? tokens_[pos].offset : text_size_;
  return false;
}

// Returns |end| when nothing but whitespace is left, which callers test to see whether the range
// is used up.
size_t SelectorParser::SkipWhitespace(size_t pos, size_t end) const {
  while (pos < end && tokens_[pos].type == Type::kWhitespace)
    ++pos;
  return pos;
}

// The bounds check comes first, so callers can look one or two tokens ahead without checking the
// range themselves.
bool SelectorParser::IsDelim(size_t pos, size_t end, char32_t c) const {
  return pos < end && tokens_[pos].type == Type::kDelim &&
         tokens_[pos].delim == c;
}

// Returns the index of the token closing the block opened at |open|, or |end| if it is never
// closed. CSS closes open blocks at the end of input, so "[a" reads like "[a]"; callers must
// therefore be ready for a result that is no closer.
size_t SelectorParser::BlockEnd(size_t open, size_t end) const {
  std::vector<Type> closers;
  for (size_t pos = open; pos < end; ++pos) {
    switch (tokens_[pos].type) {
      case Type::kFunction:
      case Type::kLeftParen:
        closers.push_back(Type::kRightParen);
        break;
      case Type::kLeftBracket:
        closers.push_back(Type::kRightBracket);
        break;
      case Type::kLeftBrace:
        closers.push_back(Type::kRightBrace);
        break;
      case Type::kRightParen:
      case Type::kRightBracket:
      case Type::kRightBrace:
        // Inside a block only its own closer ends it.
        if (!closers.empty() && closers.back() == tokens_[pos].type) {
          closers.pop_back();
          // An empty stack means the block opened at |open| itself has just closed. For "(a[b])"
          // the "]" pops the inner entry and the ")" the outer one.
          if (closers.empty())
            return pos;
        }
        break;
      default:
        break;
    }
  }
  return end;
}

// Appends each comma-separated item to |list| and raises |depth| to the deepest one kept. With
// |forgiving|, empty or unreadable items are dropped, so the list may end up empty and the call
// still succeeds.
bool SelectorParser::ParseList(size_t begin,
                               size_t end,
                               bool forgiving,
                               SelectorList* list,
                               int* depth) {
  size_t item_begin = begin;
  // The loop runs to |end| inclusive, treating it as a final comma so that the last item is
  // handled like the others. "a," therefore has an empty second item and fails unless forgiving.
  for (size_t pos = begin; pos <= end; ++pos) {
    if (pos < end && tokens_[pos].type != Type::kComma) {
      if (tokens_[pos].type == Type::kFunction ||
          tokens_[pos].type == Type::kLeftParen ||
          tokens_[pos].type == Type::kLeftBracket ||
          tokens_[pos].type == Type::kLeftBrace) {
        // Jumping over whole blocks keeps their inner commas from splitting the list: ":is(a, b),
        // c" has two items, not three.
        pos = BlockEnd(pos, end);
        if (pos == end)
          --pos;  // the loop's step reaches |end|
      }
      continue;
    }
    size_t first = SkipWhitespace(item_begin, pos);
    // Trailing whitespace is cut off so that an item of only whitespace counts as empty.
    size_t last = pos;
    while (last > first && tokens_[last - 1].type == Type::kWhitespace)
      --last;
    // Item and depth are local to the step, so a dropped item leaves neither half-read compounds
    // nor its depth behind.
    ComplexSelector complex;
    int complex_depth = 0;
    if (first == last) {
      if (!forgiving)
        return Fail(SelectorParseErrorKind::kEmpty, first);
    } else if (ParseComplex(first, last, &complex, &complex_depth)) {
      list->selectors.push_back(std::move(complex));
      *depth = std::max(*depth, complex_depth);
    } else if (!forgiving ||
               error_.kind == SelectorParseErrorKind::kTooComplex) {
      // Too deep is refused even where other faults are forgiven.
      return false;
    }
    item_begin = pos + 1;
  }
  return true;
}

// Parses one selector without commas, filling |complex| in reverse order of writing. The caller
// passes a range that is not empty and has no whitespace at its ends.
bool SelectorParser::ParseComplex(size_t begin,
                                  size_t end,
                                  ComplexSelector* complex,
                                  int* depth) {
  // Read left to right; |combinators[i]| joins compounds i and i + 1.
  std::vector<CompoundSelector> compounds;
  std::vector<Combinator> combinators;
  std::vector<int> depths;
  size_t pos = begin;
  while (true) {
    // The chain's length alone counts towards the depth, so stopping here refuses an overlong
    // selector without reading the rest of it.
    if (static_cast<int>(compounds.size()) == kMaxDepth)
      return Fail(SelectorParseErrorKind::kTooComplex, pos);
    CompoundSelector compound;
    int compound_depth = 0;
    if (!ParseCompound(&pos, end, &compound, &compound_depth))
      return false;
    // A pseudo-element ends the selector: nothing may follow it.
    if (!compounds.empty() && compounds.back().pseudo_element)
      return Fail(SelectorParseErrorKind::kPseudoElement, pos);
    compounds.push_back(std::move(compound));
    depths.push_back(compound_depth);

    size_t after_space = SkipWhitespace(pos, end);
    if (after_space == end)
      break;
    // Whitespace means descendant only if no other combinator follows it: "a > b" is a child
    // relation although a space comes first.
    Combinator combinator = Combinator::kDescendant;
    if (IsDelim(after_space, end, '>')) {
      combinator = Combinator::kChild;
    } else if (IsDelim(after_space, end, '+')) {
      combinator = Combinator::kNextSibling;
    } else if (IsDelim(after_space, end, '~')) {
      // With neither whitespace nor a combinator between them, two compounds cannot be told apart,
      // as in ".a*", so the token is refused.
      combinator = Combinator::kSubsequentSibling;
    } else if (after_space == pos) {
      return Fail(SelectorParseErrorKind::kUnexpectedToken, pos);
    }
    pos = combinator == Combinator::kDescendant
              ? after_space
              : SkipWhitespace(after_space + 1, end);
    // Only an explicit combinator can lead here, as in "a >", because the descendant case has
    // already found a token after the space.
    if (pos == end)
      return Fail(SelectorParseErrorKind::kEmpty, pos);
    combinators.push_back(combinator);
  }
  // Right to left: the subject first, each compound holding how the one to
  // its left relates to it.
  size_t count = compounds.size();
  complex->compounds.reserve(count);
  // For "a > b c" the combinators are child and descendant. The result is c with descendant, b
  // with child, then a, whose combinator is left alone because nothing stands to its left.
  for (size_t i = 0; i < count; ++i) {
    size_t from_left = count - 1 - i;
    CompoundSelector& compound = compounds[from_left];
    if (from_left > 0)
      compound.combinator = combinators[from_left - 1];
    // Depth counts a compound's place from the subject plus what is nested in it. In "a b:not(c
    // d)" the subject gives 1 + 2 = 3 and "a" gives 2, so the depth is 3.
    complex->compounds.push_back(std::move(compound));
    *depth = std::max(*depth, static_cast<int>(i) + 1 + depths[from_left]);
  }
  return true;
}

// Reads as many simple selectors as follow one another and leaves |pos| on the first token that is
// not part of them; ParseComplex decides whether that token is allowed there.
bool SelectorParser::ParseCompound(size_t* pos,
                                   size_t end,
                                   CompoundSelector* compound,
                                   int* depth) {
  size_t start = *pos;
  // The type selector is tried once, before the loop, so a name is accepted only at the start of a
  // compound.
  if (!ParseTypeSelector(pos, end, compound))
    return false;
  while (*pos < end) {
    const CssToken& token = tokens_[*pos];
    // Nothing of a compound may follow its pseudo-element.
    if (compound->pseudo_element &&
        (token.type == Type::kHash || token.type == Type::kLeftBracket ||
         token.type == Type::kColon || IsDelim(*pos, end, '.'))) {
      return Fail(SelectorParseErrorKind::kPseudoElement, *pos);
    }
    if (token.type == Type::kHash) {
      // A hash token is an id only if what follows "#" is a valid identifier, so "#1a" is refused.
      if (!token.hash_is_id)
        return Fail(SelectorParseErrorKind::kUnexpectedToken, *pos);
      compound->ids.push_back(token.value);
      ++*pos;
    } else if (IsDelim(*pos, end, '.')) {
      if (*pos + 1 >= end || tokens_[*pos + 1].type != Type::kIdent)
        return Fail(SelectorParseErrorKind::kUnexpectedToken, *pos + 1);
      compound->classes.push_back(tokens_[*pos + 1].value);
      *pos += 2;
    } else if (token.type == Type::kLeftBracket) {
      // If the bracket is never closed, |close| equals |end|, and the std::min below keeps |pos|
      // from stepping past the range.
      size_t close = BlockEnd(*pos, end);
      AttributeSelector attribute;
      if (!ParseAttribute(*pos + 1, close, &attribute))
        return false;
      compound->attributes.push_back(std::move(attribute));
      *pos = std::min(close + 1, end);
    } else if (token.type == Type::kColon && IsPseudoElement(*pos, end)) {
      // Valid where a browser takes it, and matching nothing: no
      // pseudo-element is an element. Not inside :not(), :is() and the
      // like, whose arguments match elements.
      if (nesting_ > 0)
        return Fail(SelectorParseErrorKind::kPseudoElement, *pos);
      // The step covers the colons and the name: three tokens for "::before", two for ":before".
      compound->pseudo_element = true;
      *pos += tokens_[*pos + 1].type == Type::kColon ? 3 : 2;
    } else if (token.type == Type::kColon) {
      PseudoClassSelector pseudo;
      int pseudo_depth = 0;
      if (!ParsePseudoClass(pos, end, &pseudo, &pseudo_depth))
        return false;
      compound->pseudo_classes.push_back(std::move(pseudo));
      *depth = std::max(*depth, pseudo_depth);
    } else {
      break;
    }
  }
  // Nothing was consumed, as with a leading combinator in "> a". Failing here also ensures that
  // each compound makes progress.
  if (*pos == start)
    return Fail(SelectorParseErrorKind::kUnexpectedToken, start);
  return true;
}

// Has to be asked before ParsePseudoClass, whose tables lack the one-colon names and would report
// ":before" as an unknown pseudo-class. Only plain identifiers qualify, so functional forms such
// as "::cue(b)" are not taken.
bool SelectorParser::IsPseudoElement(size_t pos, size_t end) const {
  if (pos + 1 >= end)
    return false;
  const CssToken& next = tokens_[pos + 1];
  if (next.type == Type::kIdent)
    return IsOneOf(next.value, kLegacyPseudoElements);
  return next.type == Type::kColon && pos + 2 < end &&
         tokens_[pos + 2].type == Type::kIdent &&
         IsOneOf(tokens_[pos + 2].value, kPseudoElements);
}

// Returns false without recording an error; the caller calls Fail, as it knows the position of the
// prefix.
bool SelectorParser::ResolvePrefix(const CssToken& prefix,
                                   NamespaceConstraint* ns) {
  // Callers pass either an identifier or the "*" delimiter, so the delimiter's character need not
  // be checked.
  if (prefix.type == Type::kDelim) {  // "*|"
    ns->kind = NamespaceConstraint::Kind::kAny;
    return true;
  }
  if (namespaces_) {
    for (const auto& [name, uri] : namespaces_->prefixes) {
      // Prefixes are case-sensitive, as CSS declares them.
      if (name == prefix.value) {
        ns->kind = NamespaceConstraint::Kind::kUri;
        ns->uri = uri;
        return true;
      }
    }
  }
  return false;
}

// Reads an optional type selector with an optional namespace prefix. Finding none is a success
// that leaves |pos| and |compound| untouched.
bool SelectorParser::ParseTypeSelector(size_t* pos,
                                       size_t end,
                                       CompoundSelector* compound) {
  auto is_name = [&](size_t at) {
    return at < end &&
           (tokens_[at].type == Type::kIdent || IsDelim(at, end, '*'));
  };
  size_t name_at = *pos;
  NamespaceConstraint ns;
  if (IsDelim(*pos, end, '|')) {  // "|a": no namespace
    if (!is_name(*pos + 1))
      return Fail(SelectorParseErrorKind::kUnexpectedToken, *pos + 1);
    ns.kind = NamespaceConstraint::Kind::kNone;
    name_at = *pos + 1;
  } else if (is_name(*pos) && IsDelim(*pos + 1, end, '|')) {
    if (!is_name(*pos + 2))
      return Fail(SelectorParseErrorKind::kUnexpectedToken, *pos + 2);
    if (!ResolvePrefix(tokens_[*pos], &ns))
      return Fail(SelectorParseErrorKind::kUndeclaredPrefix, *pos);
    name_at = *pos + 2;
  } else if (!is_name(*pos)) {
    return true;  // no type selector: the compound starts with a subclass
  }
  compound->has_type = true;
  compound->type.ns = std::move(ns);
  // For "*" no name is stored, while has_type is still set.
  if (tokens_[name_at].type == Type::kIdent) {
    compound->type.local_name = tokens_[name_at].value;
    compound->type.lower_local_name = ToLowerAscii(compound->type.local_name);
  }
  *pos = name_at + 1;
  return true;
}

// Parses what stands between the brackets, |end| being the index of the closing one or the end of
// an unclosed block. The fail lambda captures |pos| by reference, so an error points at wherever
// reading had got to.
bool SelectorParser::ParseAttribute(size_t begin,
                                    size_t end,
                                    AttributeSelector* attribute) {
  size_t pos = SkipWhitespace(begin, end);
  auto fail = [&] {
    return Fail(SelectorParseErrorKind::kInvalidAttribute, pos);
  };
  auto is_ident = [&](size_t at) {
    return at < end && tokens_[at].type == Type::kIdent;
  };
  // The name, with its namespace: "a" (none), "|a" (none), "*|a" (any),
  // "ns|a". "a|=" is "a" and the dash-match operator.
  attribute->ns.kind = NamespaceConstraint::Kind::kNone;
  // Requiring a name after the "|" is what tells a prefix from an operator: in "[a|=b]" the "="
  // follows, so "a" is taken as the whole name and the "|" is left for the operator.
  if (IsDelim(pos, end, '|') && is_ident(pos + 1)) {
    ++pos;
  } else if ((IsDelim(pos, end, '*') || is_ident(pos)) &&
             IsDelim(pos + 1, end, '|') && is_ident(pos + 2)) {
    if (!ResolvePrefix(tokens_[pos], &attribute->ns))
      return Fail(SelectorParseErrorKind::kUndeclaredPrefix, pos);
    pos += 2;
  } else if (!is_ident(pos)) {
    return fail();
  }
  attribute->local_name = tokens_[pos].value;
  pos = SkipWhitespace(pos + 1, end);
  // A bare "[a]" ends here, with op, value and case settings as they were, since there is no value
  // to compare.
  if (pos == end)
    return true;

  if (IsDelim(pos, end, '=')) {
    attribute->op = AttributeOperator::kEquals;
    pos += 1;
  } else if (IsDelim(pos + 1, end, '=') && tokens_[pos].type == Type::kDelim) {
    switch (tokens_[pos].delim) {
      case '~':
        attribute->op = AttributeOperator::kIncludes;
        break;
      case '|':
        attribute->op = AttributeOperator::kDashMatch;
        break;
      case '^':
        attribute->op = AttributeOperator::kPrefix;
        break;
      case '$':
        attribute->op = AttributeOperator::kSuffix;
        break;
      case '*':
        attribute->op = AttributeOperator::kSubstring;
        break;
      default:
        return fail();
    }
    pos += 2;
  } else {
    return fail();
  }
  pos = SkipWhitespace(pos, end);
  if (pos == end || (tokens_[pos].type != Type::kIdent &&
                     tokens_[pos].type != Type::kString)) {
    return fail();
  }
  attribute->value = tokens_[pos].value;
  pos = SkipWhitespace(pos + 1, end);
  // The case flag may follow with or without a space, as in "[a='b'i]". An identifier other than
  // "i" or "s" is not consumed, so the check for the end of the range refuses it.
  if (pos < end && IsIdent(tokens_[pos], u"i")) {
    attribute->value_case = AttributeCase::kIgnore;
    pos = SkipWhitespace(pos + 1, end);
  } else if (pos < end && IsIdent(tokens_[pos], u"s")) {
    attribute->value_case = AttributeCase::kSensitive;
    pos = SkipWhitespace(pos + 1, end);
  }
  if (pos != end)
    return fail();
  // Only a name without a namespace can be on the list: "*|type" does not get the flag. The
  // matcher still has to check the element and its document.
  attribute->legacy_case_insensitive =
      attribute->ns.kind == NamespaceConstraint::Kind::kNone &&
      IsLegacyCaseInsensitiveAttribute(ToLowerAscii(attribute->local_name));
  return true;
}

// |pos| is on the colon and moves past the name, or past the closing parenthesis, only on success.
bool SelectorParser::ParsePseudoClass(size_t* pos,
                                      size_t end,
                                      PseudoClassSelector* pseudo,
                                      int* depth) {
  size_t name_at = *pos + 1;
  if (name_at >= end)
    return Fail(SelectorParseErrorKind::kUnexpectedToken, name_at);
  const CssToken& name = tokens_[name_at];
  // What IsPseudoElement() did not take is no pseudo-element a browser
  // knows.
  if (name.type == Type::kColon)
    return Fail(SelectorParseErrorKind::kPseudoElement, *pos);
  // Whitespace after the colon is a token of its own, so ": hover" matches neither this branch nor
  // the function one and is refused.
  if (name.type == Type::kIdent) {
    if (!LookUp(kPlainPseudoClasses, name.value, &pseudo->kind))
      return Fail(SelectorParseErrorKind::kUnknownPseudoClass, name_at);
    *pos = name_at + 1;
    return true;
  }
  if (name.type != Type::kFunction)
    return Fail(SelectorParseErrorKind::kUnexpectedToken, name_at);
  if (!LookUp(kFunctionalPseudoClasses, name.value, &pseudo->kind))
    return Fail(SelectorParseErrorKind::kUnknownPseudoClass, name_at);
  size_t close = BlockEnd(name_at, end);
  // The depth limit in Parse is applied only after parsing, so this check is what bounds the
  // recursion itself. ParseList does not forgive it, even inside :is().
  if (nesting_ >= kMaxDepth)
    return Fail(SelectorParseErrorKind::kTooComplex, name_at);
  ++nesting_;
  bool parsed = ParseArguments(name_at + 1, close, pseudo, depth);
  // The count is lowered before the result is looked at, because a forgiving list goes on to its
  // next item after a failure and needs the right level.
  --nesting_;
  if (!parsed)
    return false;
  *pos = std::min(close + 1, end);
  return true;
}

bool SelectorParser::ParseArguments(size_t begin,
                                    size_t end,
                                    PseudoClassSelector* pseudo,
                                    int* depth) {
  switch (pseudo->kind) {
    case PseudoClass::kNot:
    case PseudoClass::kIs:
    case PseudoClass::kWhere: {
      // :is() and :where() forgive what they cannot read, so that a page
      // can list selectors some browsers lack; :not() does not.
      bool forgiving = pseudo->kind != PseudoClass::kNot;
      pseudo->selectors = std::make_unique<SelectorList>();
      if (!ParseList(begin, end, forgiving, pseudo->selectors.get(), depth))
        return false;
      if (!forgiving && pseudo->selectors->selectors.empty())
        return Fail(SelectorParseErrorKind::kEmpty, begin);
      return true;
    }
    case PseudoClass::kLang:
      return ParseLanguages(begin, end, pseudo);
    // The remaining functional kinds are the four :nth-* ones.
    default:
      return ParseNth(begin, end, pseudo, depth);
  }
}

// Parses an+b, with an optional "of S" for the child forms, into a, b and selectors. Some forms
// write only one of a and b, as "even" does, so |pseudo| must come in freshly constructed.
bool SelectorParser::ParseNth(size_t begin,
                              size_t end,
                              PseudoClassSelector* pseudo,
                              int* depth) {
  size_t pos = SkipWhitespace(begin, end);
  auto fail = [&] { return Fail(SelectorParseErrorKind::kInvalidNth, pos); };
  if (pos == end)
    return fail();
  const CssToken& token = tokens_[pos];
  // What follows "n" decides b: nothing, a signed integer ("n+3"), a sign
  // and an unsigned one ("n + 3"), or for "n-" an unsigned one ("n- 3").
  enum class Rest { kOptionalB, kDashThenB, kDone } rest = Rest::kDone;
  // The tokenizer lets a dash and digits join a name, so "2n-1" is one dimension token with the
  // unit "n-1". That unit gives b = -1 at once and leaves rest at kDone, so a second offset as in
  // "2n-1 +3" is refused.
  auto n_form = [&](std::u16string_view unit) {
    int digits = 0;
    if (EqualsIgnoringAsciiCase(unit, u"n")) {
      rest = Rest::kOptionalB;
    } else if (EqualsIgnoringAsciiCase(unit, u"n-")) {
      rest = Rest::kDashThenB;
    } else if (ParseNDashDigits(unit, &digits)) {
      pseudo->b = Negate(digits);
    } else {
      return false;
    }
    return true;
  };
  if (IsIdent(token, u"odd")) {
    pseudo->a = 2;
    pseudo->b = 1;
  } else if (IsIdent(token, u"even")) {
    pseudo->a = 2;
  } else if (token.type == Type::kNumber && token.is_integer) {
    pseudo->b = ClampToInt(token.number);
  } else if (token.type == Type::kDimension && token.is_integer) {
    // The number before the unit is a; the unit may already hold part or all of b.
    pseudo->a = ClampToInt(token.number);
    if (!n_form(token.value))
      return fail();
  } else if (token.type == Type::kIdent) {
    std::u16string_view name = token.value;
    pseudo->a = 1;
    // A leading minus belongs to the identifier: "-n-3" is one token, giving a = -1 and then
    // "n-3", so b = -3.
    if (!name.empty() && name[0] == '-') {
      pseudo->a = -1;
      name.remove_prefix(1);
    }
    if (!n_form(name))
      return fail();
  } else if (IsDelim(pos, end, '+') && pos + 1 < end &&
             tokens_[pos + 1].type == Type::kIdent &&
             tokens_[pos + 1].value[0] != '-') {
    ++pos;  // "+n": the sign sticks to the n
    pseudo->a = 1;
    if (!n_form(tokens_[pos].value))
      return fail();
  } else {
    return fail();
  }
  pos = SkipWhitespace(pos + 1, end);

  // Where the sign has already been read, a second one is an error: "n + +3" is refused.
  auto is_unsigned_integer = [&](size_t at) {
    return at < end && tokens_[at].type == Type::kNumber &&
           tokens_[at].is_integer && !tokens_[at].has_sign;
  };
  if (rest == Rest::kDashThenB) {
    if (!is_unsigned_integer(pos))
      return fail();
    pseudo->b = Negate(ClampToInt(tokens_[pos].number));
    pos = SkipWhitespace(pos + 1, end);
  } else if (rest == Rest::kOptionalB && pos < end) {
    const CssToken& next = tokens_[pos];
    // In "2n+1" the tokenizer gives "+1" as one signed number. Without a sign, as in "2n 1",
    // neither branch applies and the leftover token fails further down.
    if (next.type == Type::kNumber && next.is_integer && next.has_sign) {
      pseudo->b = ClampToInt(next.number);
      pos = SkipWhitespace(pos + 1, end);
    } else if (IsDelim(pos, end, '+') || IsDelim(pos, end, '-')) {
      bool minus = next.delim == '-';
      pos = SkipWhitespace(pos + 1, end);
      if (!is_unsigned_integer(pos))
        return fail();
      int b = ClampToInt(tokens_[pos].number);
      pseudo->b = minus ? Negate(b) : b;
      pos = SkipWhitespace(pos + 1, end);
    }
  }
  if (pos == end)
    return true;
  // "of S" narrows the siblings counted; only the child forms take it.
  bool takes_of = pseudo->kind == PseudoClass::kNthChild ||
                  pseudo->kind == PseudoClass::kNthLastChild;
  // By this point |pos| is past the whole an+b, so anything but "of" is a fault. "2n of .a" gets
  // here too, because "of" is neither a number nor a sign.
  if (!takes_of || !IsIdent(tokens_[pos], u"of"))
    return fail();
  pos = SkipWhitespace(pos + 1, end);
  pseudo->selectors = std::make_unique<SelectorList>();
  if (pos == end)
    return Fail(SelectorParseErrorKind::kEmpty, pos);
  // The list is strict, and its depth is added to that of the enclosing compound.
  return ParseList(pos, end, /*forgiving=*/false, pseudo->selectors.get(),
                   depth);
}

// Collects one or more languages, each an identifier or a string, separated by commas. An empty
// list and a trailing comma both fail, since a language is required at the top of each round.
bool SelectorParser::ParseLanguages(size_t begin,
                                    size_t end,
                                    PseudoClassSelector* pseudo) {
  size_t pos = SkipWhitespace(begin, end);
  while (true) {
    if (pos == end || (tokens_[pos].type != Type::kIdent &&
                       tokens_[pos].type != Type::kString)) {
      return Fail(SelectorParseErrorKind::kUnexpectedToken, pos);
    }
    pseudo->languages.push_back(tokens_[pos].value);
    pos = SkipWhitespace(pos + 1, end);
    if (pos == end)
      return true;
    if (tokens_[pos].type != Type::kComma)
      return Fail(SelectorParseErrorKind::kUnexpectedToken, pos);
    pos = SkipWhitespace(pos + 1, end);
  }
}

}  // namespace velto::renderer
