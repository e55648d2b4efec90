// ASCII-only case folding: what protocols (schemes, header names, MIME
// types) compare by, whatever the text's language.
#ifndef PLATFORM_COMMON_ASCII_H_
#define PLATFORM_COMMON_ASCII_H_

#include <string>
#include <string_view>

namespace velto {

char ToLowerAscii(char c);
char16_t ToLowerAscii(char16_t c);
std::string ToLowerAscii(std::string text);
std::u16string ToLowerAscii(std::u16string text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace velto

#endif  // PLATFORM_COMMON_ASCII_H_
