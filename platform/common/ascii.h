// ASCII-only character classes and case folding: what protocols (schemes,
// header names, MIME types) and markup compare by, whatever the text's
// language.
#ifndef PLATFORM_COMMON_ASCII_H_
#define PLATFORM_COMMON_ASCII_H_

#include <string>
#include <string_view>

namespace velto {

bool IsAsciiAlpha(char c);
bool IsAsciiAlpha(char16_t c);
bool IsAsciiDigit(char c);
bool IsAsciiDigit(char16_t c);
// HTML's ASCII whitespace: space, tab, LF, FF and CR (not VT).
bool IsAsciiWhitespace(char c);
std::string_view TrimAsciiWhitespace(std::string_view text);

char ToLowerAscii(char c);
char16_t ToLowerAscii(char16_t c);
std::string ToLowerAscii(std::string text);
std::u16string ToLowerAscii(std::u16string text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace velto

#endif  // PLATFORM_COMMON_ASCII_H_
