// The dates of a Set-Cookie line's Expires attribute, read by RFC 6265's
// own algorithm (section 5.1.1), which takes the many forms servers send.
#ifndef PLATFORM_BROWSER_COOKIES_COOKIE_DATE_H_
#define PLATFORM_BROWSER_COOKIES_COOKIE_DATE_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace velto::browser {

// Seconds since the Unix epoch (UTC), or nullopt when |text| is no date the
// algorithm accepts.
std::optional<int64_t> ParseCookieDate(std::string_view text);

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_COOKIE_DATE_H_
