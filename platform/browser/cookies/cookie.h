// One cookie as the jar keeps it (RFC 6265bis's cookie record).
#ifndef PLATFORM_BROWSER_COOKIES_COOKIE_H_
#define PLATFORM_BROWSER_COOKIES_COOKIE_H_

#include <cstdint>
#include <string>

namespace velto::browser {

// Microseconds since the Unix epoch.
using CookieTime = int64_t;

inline constexpr CookieTime kMicrosecondsPerSecond = 1000000;

enum class CookieSameSite {
  // No attribute, or one the jar does not know: enforced as Lax.
  kUnspecified,
  kNone,
  kLax,
  kStrict,
};

struct Cookie {
  std::string name;
  std::string value;
  // Lower case, without a leading dot: the host itself for a host-only
  // cookie.
  std::string domain;
  std::string path;
  CookieTime creation = 0;
  CookieTime last_access = 0;
  // Meaningful only when |persistent|.
  CookieTime expiry = 0;
  bool persistent = false;
  bool host_only = true;
  bool secure = false;
  bool http_only = false;
  CookieSameSite same_site = CookieSameSite::kUnspecified;

  // RFC 6265bis: a cookie replaces another of the same name, domain,
  // host-only flag and path.
  bool IsSameCookieAs(const Cookie& other) const {
    return name == other.name && domain == other.domain &&
           host_only == other.host_only && path == other.path;
  }
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_COOKIE_H_
