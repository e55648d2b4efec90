// Base64 with the standard alphabet (RFC 4648), as data: URLs and HTTP
// Basic credentials carry it.
#ifndef PLATFORM_COMMON_BASE64_H_
#define PLATFORM_COMMON_BASE64_H_

#include <optional>
#include <string>
#include <string_view>

namespace velto {

// Padded.
std::string Base64Encode(std::string_view bytes);
// Whitespace is skipped and padding may be left out; nullopt for anything
// else outside the alphabet.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace velto

#endif  // PLATFORM_COMMON_BASE64_H_
