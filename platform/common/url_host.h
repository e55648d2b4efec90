// The host of a URL whose scheme is special (http, https, ws, wss, ftp,
// file), parsed as the URL Standard's host parser does: percent-decoded,
// lower-cased, labels outside ASCII in Punycode, IPv4 in any of its number
// forms and IPv6 in their canonical serializations.
#ifndef PLATFORM_COMMON_URL_HOST_H_
#define PLATFORM_COMMON_URL_HOST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto {

struct UrlHost {
  enum class Kind { kDomain, kIPv4, kIPv6 };
  Kind kind = Kind::kDomain;
  // Serialized: "example.com", "127.0.0.1", "[::1]".
  std::string text;
  // For kIPv4.
  uint32_t ipv4 = 0;
  // For kIPv6, most significant piece first.
  uint16_t ipv6[8] = {};
};

// nullopt for a host the URL Standard refuses (a forbidden code point, a
// malformed address, an empty host).
std::optional<UrlHost> ParseUrlHost(std::string_view input);

// Whether |host| (serialized as ParseUrlHost gives it) is an IP address.
bool IsIpAddressHost(std::string_view host);

}  // namespace velto

#endif  // PLATFORM_COMMON_URL_HOST_H_
