// Conversions between UTF-8, UTF-16 and wide text.
#ifndef PLATFORM_COMMON_STRING_UTIL_H_
#define PLATFORM_COMMON_STRING_UTIL_H_

#include <string>
#include <string_view>

namespace velto {

// Ill-formed input becomes U+FFFD; well-formed text round-trips exactly.
std::u16string UTF8ToUTF16(std::string_view utf8);
std::string UTF16ToUTF8(std::u16string_view utf16);
std::u16string WideToUTF16(std::wstring_view wide);
std::wstring UTF16ToWide(std::u16string_view utf16);
std::string WideToUTF8(std::wstring_view wide);
std::wstring UTF8ToWide(std::string_view utf8);

// |c| must be a Unicode scalar value: no surrogate, at most U+10FFFF.
void AppendUTF8(char32_t c, std::string* out);

}  // namespace velto

#endif  // PLATFORM_COMMON_STRING_UTIL_H_
