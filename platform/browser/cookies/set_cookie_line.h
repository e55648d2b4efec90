// One Set-Cookie line read as RFC 6265bis's parsing steps read it: a name
// and a value, and the attributes the jar knows, the last of each winning;
// an attribute it does not know, or one with a bad value, is ignored.
#ifndef PLATFORM_BROWSER_COOKIES_SET_COOKIE_LINE_H_
#define PLATFORM_BROWSER_COOKIES_SET_COOKIE_LINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/browser/cookies/cookie.h"

namespace velto::browser {

// Name and value together, in bytes.
inline constexpr size_t kMaxCookieNameValueSize = 4096;
// A longer attribute value is ignored with its attribute.
inline constexpr size_t kMaxCookieAttributeValueSize = 1024;

struct SetCookieLine {
  std::string name;
  std::string value;
  // Seconds since the Unix epoch.
  std::optional<int64_t> expires;
  std::optional<int64_t> max_age;
  // Without its leading dot; empty values are ignored.
  std::optional<std::string> domain;
  // Only a value that starts with '/'.
  std::optional<std::string> path;
  bool secure = false;
  bool http_only = false;
  CookieSameSite same_site = CookieSameSite::kUnspecified;
};

// nullopt when the line is to be ignored whole: a control character other
// than a tab, an empty name and value, or a name and value over 4096
// bytes.
std::optional<SetCookieLine> ParseSetCookieLine(std::string_view line);

// The name |line| sets ("" for none), for logs that must not show its
// value.
std::string SetCookieLineName(std::string_view line);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_SET_COOKIE_LINE_H_
