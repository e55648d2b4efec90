// Punycode (RFC 3492): how a domain label outside ASCII travels as ASCII.
#ifndef PLATFORM_COMMON_PUNYCODE_H_
#define PLATFORM_COMMON_PUNYCODE_H_

#include <optional>
#include <string>
#include <string_view>

namespace velto {

// The ASCII form of one label: |label| itself when it is ASCII, else "xn--"
// and its Punycode. nullopt when |label| is not well-formed UTF-8 or is too
// long to encode.
std::optional<std::string> LabelToAscii(std::string_view label);

}  // namespace velto

#endif  // PLATFORM_COMMON_PUNYCODE_H_
