// CSS Syntax's tokenizer, as far as selectors need it: the text becomes
// tokens once, with escapes resolved and comments dropped, so the selector
// parser reads tokens and never characters.
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_CSS_TOKENIZER_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_CSS_TOKENIZER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velto::renderer {

enum class CssTokenType {
  kIdent,
  kFunction,  // value is the name, without "("
  kAtKeyword,
  kHash,
  kString,
  kBadString,
  kUrl,
  kBadUrl,
  kDelim,
  kNumber,
  kPercentage,
  kDimension,  // value is the unit
  kWhitespace,
  kCdo,
  kCdc,
  kColon,
  kSemicolon,
  kComma,
  kLeftBracket,
  kRightBracket,
  kLeftParen,
  kRightParen,
  kLeftBrace,
  kRightBrace,
};

struct CssToken {
  CssTokenType type;
  std::u16string value;
  char32_t delim = 0;
  double number = 0;
  bool is_integer = false;  // numbers and dimensions: no "." and no exponent
  bool has_sign = false;    // numbers and dimensions: written with + or -
  bool hash_is_id = false;  // a hash whose name would start an identifier
  size_t offset = 0;        // where it starts, in UTF-16 units of the input
};

class CssTokenizer {
 public:
  static std::vector<CssToken> Tokenize(std::u16string_view text);

 private:
  explicit CssTokenizer(std::u16string_view text);

  char32_t Peek(size_t ahead = 0) const;
  char32_t Consume();
  bool AtEnd() const { return pos_ >= input_.size(); }
  bool StartsEscape(size_t ahead) const;
  bool StartsIdentifier(size_t ahead) const;
  bool StartsNumber() const;

  CssToken Next();
  void ConsumeComments();
  char32_t ConsumeEscape();
  std::u16string ConsumeName();
  void ConsumeNumber(CssToken* token);
  CssToken ConsumeNumeric();
  CssToken ConsumeIdentLike();
  CssToken ConsumeString(char32_t quote);
  CssToken ConsumeUrl();
  void ConsumeBadUrlRemnants();

  // The input after CSS Syntax's preprocessing (newlines unified, NUL and
  // lone surrogates replaced), one code point each, with where each began.
  std::u32string input_;
  std::vector<size_t> offsets_;
  size_t pos_ = 0;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_CSS_TOKENIZER_H_
