/*
 * Turns CSS text into tokens in two passes. The constructor normalises the UTF-16 input into code
 * points and records where each one began; Tokenize then alternates between skipping comments and
 * asking Next for a token until the input runs out. Next picks the kind of token from the first
 * few code points and hands the longer ones to a Consume method, which advances the shared cursor
 * pos_. The lookahead tests leave pos_ alone, so they must run before the text they judge is
 * consumed. Malformed input yields bad-string, bad-url or delim tokens rather than an error.
 */
#include "platform/renderer/dom/selectors/css_tokenizer.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace velto::renderer {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEnd = 0;  // preprocessing leaves no NUL in the input

bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char32_t c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char32_t c) {
  if (IsDigit(c))
    return static_cast<int>(c - '0');
  return static_cast<int>((c | 0x20) - 'a' + 10);
}

// Carriage returns and form feeds are absent here because the constructor has turned them into
// newlines.
bool IsWhitespace(char32_t c) {
  return c == '\n' || c == '\t' || c == ' ';
}

bool IsIdentStart(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c >= 0x80;
}

bool IsIdentChar(char32_t c) {
  return IsIdentStart(c) || IsDigit(c) || c == '-';
}

bool IsNonPrintable(char32_t c) {
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

void AppendUtf16(char32_t c, std::u16string* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
    return;
  }
  // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose top bits give 0xD83D and whose low
  // ten bits give 0xDE00.
  c -= 0x10000;
  out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

bool EqualsUrlIgnoringCase(const std::u16string& name) {
  return name.size() == 3 && (name[0] | 0x20) == 'u' &&
         (name[1] | 0x20) == 'r' && (name[2] | 0x20) == 'l';
}

}  // namespace

// static
std::vector<CssToken> CssTokenizer::Tokenize(std::u16string_view text) {
  CssTokenizer tokenizer(text);
  std::vector<CssToken> tokens;
  while (true) {
    // Skipped before the end test, so that a trailing comment does not send Next past the input.
    tokenizer.ConsumeComments();
    if (tokenizer.AtEnd())
      break;
    tokens.push_back(tokenizer.Next());
  }
  return tokens;
}

// Folding can make input_ shorter than |text|, so offsets_ keeps the original index: "a\r\nb"
// becomes three code points with offsets 0, 1 and 3.
CssTokenizer::CssTokenizer(std::u16string_view text) {
  input_.reserve(text.size());
  offsets_.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    offsets_.push_back(i);
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      c = '\n';
    } else if (c == '\f') {
      c = '\n';
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
               text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
      c = kReplacement;  // NUL and lone surrogates
    }
    input_.push_back(c);
  }
  offsets_.push_back(text.size());
}

char32_t CssTokenizer::Peek(size_t ahead) const {
  return pos_ + ahead < input_.size() ? input_[pos_ + ahead] : kEnd;
}

char32_t CssTokenizer::Consume() {
  return pos_ < input_.size() ? input_[pos_++] : kEnd;
}

bool CssTokenizer::StartsEscape(size_t ahead) const {
  // A backslash at the very end still escapes (to U+FFFD); before a newline
  // it does not.
  return Peek(ahead) == '\\' &&
         (pos_ + ahead + 1 >= input_.size() || Peek(ahead + 1) != '\n');
}

// Three code points decide at most: "-a" and "--" start an identifier, "-5" does not.
bool CssTokenizer::StartsIdentifier(size_t ahead) const {
  char32_t c = Peek(ahead);
  if (c == '-') {
    char32_t next = Peek(ahead + 1);
    return (next != kEnd && IsIdentStart(next)) || next == '-' ||
           StartsEscape(ahead + 1);
  }
  if (c == '\\')
    return StartsEscape(ahead);
  return c != kEnd && IsIdentStart(c);
}

// A sign or dot counts only with a digit behind it: "+.5" is a number, while the "+" in "a + b"
// and the "." in ".a" are left to become delims.
bool CssTokenizer::StartsNumber() const {
  char32_t c = Peek();
  if (c == '+' || c == '-') {
    c = Peek(1);
    return IsDigit(c) || (c == '.' && IsDigit(Peek(2)));
  }
  if (c == '.')
    return IsDigit(Peek(1));
  return IsDigit(c);
}

void CssTokenizer::ConsumeComments() {
  while (Peek() == '/' && Peek(1) == '*') {
    pos_ += 2;
    while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/'))
      ++pos_;
    // An unclosed comment has already reached the end; the clamp keeps pos_ from passing it.
    pos_ = std::min(pos_ + 2, input_.size());
  }
}

CssToken CssTokenizer::Next() {
  size_t start = pos_;
  CssToken token{CssTokenType::kDelim, {}};
  char32_t c = Peek();
  if (IsWhitespace(c)) {
    while (IsWhitespace(Peek()))
      ++pos_;
    token.type = CssTokenType::kWhitespace;
  } else if (c == '"' || c == '\'') {
    ++pos_;
    token = ConsumeString(c);
  } else if (c == '#') {
    ++pos_;
    if ((Peek() != kEnd && IsIdentChar(Peek())) || StartsEscape(0)) {
      token.type = CssTokenType::kHash;
      // Asked before ConsumeName moves the cursor: "#a1" can be an id, while "#1a" is still a hash
      // but not an id.
      token.hash_is_id = StartsIdentifier(0);
      token.value = ConsumeName();
    } else {
      token.delim = c;
    }
  } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' ||
             c == '}' || c == ',' || c == ':' || c == ';') {
    ++pos_;
    switch (c) {
      case '(':
        token.type = CssTokenType::kLeftParen;
        break;
      case ')':
        token.type = CssTokenType::kRightParen;
        break;
      case '[':
        token.type = CssTokenType::kLeftBracket;
        break;
      case ']':
        token.type = CssTokenType::kRightBracket;
        break;
      case '{':
        token.type = CssTokenType::kLeftBrace;
        break;
      case '}':
        token.type = CssTokenType::kRightBrace;
        break;
      case ',':
        token.type = CssTokenType::kComma;
        break;
      case ':':
        token.type = CssTokenType::kColon;
        break;
      default:
        token.type = CssTokenType::kSemicolon;
        break;
    }
  } else if (StartsNumber()) {
    token = ConsumeNumeric();
  } else if (c == '-' && Peek(1) == '-' && Peek(2) == '>') {
    // Tested ahead of identifiers, since "--" would start one and swallow the dashes.
    pos_ += 3;
    token.type = CssTokenType::kCdc;
  } else if (StartsIdentifier(0)) {
    token = ConsumeIdentLike();
  } else if (c == '<' && Peek(1) == '!' && Peek(2) == '-' && Peek(3) == '-') {
    pos_ += 4;
    token.type = CssTokenType::kCdo;
  } else if (c == '@' && StartsIdentifier(1)) {
    ++pos_;
    token.type = CssTokenType::kAtKeyword;
    token.value = ConsumeName();
  } else {
    ++pos_;
    token.delim = c;
  }
  token.offset = offsets_[start];
  return token;
}

char32_t CssTokenizer::ConsumeEscape() {
  // The backslash is consumed already.
  if (AtEnd())
    return kReplacement;
  char32_t c = Consume();
  if (!IsHexDigit(c))
    return c;
  // Six hex digits at most keep the value within 24 bits, so it cannot overflow before the range
  // check.
  uint32_t value = HexValue(c);
  for (int digits = 1; digits < 6 && IsHexDigit(Peek()); ++digits)
    value = value * 16 + HexValue(Consume());
  // One whitespace after the digits belongs to the escape, so that the name "\31 2" reads as "12"
  // and not as "1" followed by a separate number.
  if (IsWhitespace(Peek()))
    ++pos_;
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
    return kReplacement;
  return value;
}

std::u16string CssTokenizer::ConsumeName() {
  std::u16string name;
  while (true) {
    char32_t c = Peek();
    if (c != kEnd && IsIdentChar(c)) {
      ++pos_;
      AppendUtf16(c, &name);
    } else if (StartsEscape(0)) {
      ++pos_;
      AppendUtf16(ConsumeEscape(), &name);
    } else {
      return name;
    }
  }
}

// The caller must have seen StartsNumber succeed, which guarantees that repr is not empty when
// repr[0] is read below.
void CssTokenizer::ConsumeNumber(CssToken* token) {
  std::string repr;
  token->is_integer = true;
  if (Peek() == '+' || Peek() == '-') {
    token->has_sign = true;
    repr.push_back(static_cast<char>(Consume()));
  }
  auto digits = [&] {
    while (IsDigit(Peek()))
      repr.push_back(static_cast<char>(Consume()));
  };
  digits();
  if (Peek() == '.' && IsDigit(Peek(1))) {
    token->is_integer = false;
    repr.push_back(static_cast<char>(Consume()));
    digits();
  }
  // An "e" is an exponent only with digits after it, so "2e3" is 2000, while "2em" stops at 2 and
  // leaves "em" as the unit.
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) ||
       ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
    token->is_integer = false;
    repr.push_back(static_cast<char>(Consume()));
    if (!IsDigit(Peek()))
      repr.push_back(static_cast<char>(Consume()));
    digits();
  }
  // from_chars takes no leading "+", and needs no locale.
  const char* begin = repr.data() + (repr[0] == '+' ? 1 : 0);
  std::from_chars_result result =
      std::from_chars(begin, repr.data() + repr.size(), token->number);
  // from_chars leaves the number untouched when it is out of range, so it is set here: "1e999"
  // becomes infinity and "1e-999" zero, keeping the sign.
  if (result.ec == std::errc::result_out_of_range) {
    bool tiny = repr.find("e-") != std::string::npos ||
                repr.find("E-") != std::string::npos;
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    token->number = repr[0] == '-' ? -magnitude : magnitude;
  }
}

CssToken CssTokenizer::ConsumeNumeric() {
  CssToken token{CssTokenType::kNumber, {}};
  ConsumeNumber(&token);
  // The unit takes digits and dashes too: "2n+1" gives a dimension with unit "n" and then a number
  // 1, but "2n-1" is a single dimension with the unit "n-1".
  if (StartsIdentifier(0)) {
    token.type = CssTokenType::kDimension;
    token.value = ConsumeName();
  } else if (Peek() == '%') {
    ++pos_;
    token.type = CssTokenType::kPercentage;
  }
  return token;
}

CssToken CssTokenizer::ConsumeIdentLike() {
  CssToken token{CssTokenType::kIdent, ConsumeName()};
  if (Peek() != '(')
    return token;
  ++pos_;
  // The contents of an unquoted url( do not follow the usual token rules, so ConsumeUrl takes them
  // whole; a quoted argument is left for the next tokens.
  if (EqualsUrlIgnoringCase(token.value)) {
    size_t ahead = 0;
    while (IsWhitespace(Peek(ahead)))
      ++ahead;
    if (Peek(ahead) != '"' && Peek(ahead) != '\'')
      return ConsumeUrl();
    // A quoted url( is a function; its whitespace stays a token.
    if (ahead > 1)
      pos_ += ahead - 1;
  }
  token.type = CssTokenType::kFunction;
  return token;
}

// The opening quote is already consumed. A backslash at a line end joins the lines and adds
// nothing to the value.
CssToken CssTokenizer::ConsumeString(char32_t quote) {
  CssToken token{CssTokenType::kString, {}};
  while (true) {
    if (AtEnd())
      return token;  // an unclosed string ends with the input
    char32_t c = Consume();
    if (c == quote)
      return token;
    if (c == '\n') {
      // Given back so that the newline becomes a whitespace token after the bad string.
      --pos_;
      token.type = CssTokenType::kBadString;
      return token;
    }
    if (c == '\\') {
      if (AtEnd())
        continue;
      if (Peek() == '\n') {
        ++pos_;
        continue;
      }
      AppendUtf16(ConsumeEscape(), &token.value);
      continue;
    }
    AppendUtf16(c, &token.value);
  }
}

CssToken CssTokenizer::ConsumeUrl() {
  CssToken token{CssTokenType::kUrl, {}};
  while (IsWhitespace(Peek()))
    ++pos_;
  while (true) {
    if (AtEnd())
      return token;
    char32_t c = Consume();
    if (c == ')')
      return token;
    if (IsWhitespace(c)) {
      // Whitespace may only surround the address, so "url( a )" is a url and "url(a b)" a bad one.
      while (IsWhitespace(Peek()))
        ++pos_;
      if (AtEnd() || Peek() == ')') {
        Consume();
        return token;
      }
      ConsumeBadUrlRemnants();
      token.type = CssTokenType::kBadUrl;
      return token;
    }
    if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c)) {
      ConsumeBadUrlRemnants();
      token.type = CssTokenType::kBadUrl;
      return token;
    }
    if (c == '\\') {
      // Steps back onto the backslash, because StartsEscape looks at it and not past it; one
      // before a newline is no escape and spoils the url.
      --pos_;
      if (!StartsEscape(0)) {
        ConsumeBadUrlRemnants();
        token.type = CssTokenType::kBadUrl;
        return token;
      }
      ++pos_;
      AppendUtf16(ConsumeEscape(), &token.value);
      continue;
    }
    AppendUtf16(c, &token.value);
  }
}

void CssTokenizer::ConsumeBadUrlRemnants() {
  while (!AtEnd()) {
    char32_t c = Consume();
    if (c == ')')
      return;
    // An escaped ")" does not end it.
    if (c == '\\' && Peek() != '\n')
      ConsumeEscape();
  }
}

}  // namespace velto::renderer
