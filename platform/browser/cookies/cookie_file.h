// The jar's file under CefSettings.cache_path: a first line naming the
// format, then one cookie a line, its fields apart by tabs and
// percent-encoded, so that any bytes of a name or value come back as they
// were.
#ifndef PLATFORM_BROWSER_COOKIES_COOKIE_FILE_H_
#define PLATFORM_BROWSER_COOKIES_COOKIE_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/cookies/cookie.h"

namespace velto::browser {

// Its name in the cache directory.
inline constexpr char kCookieFileName[] = "velto-cookies";

std::string SerializeCookieFile(const std::vector<Cookie>& cookies);

// The cookies of |contents|. A line that does not read is skipped, as is a
// file whose first line names another format (|well_formed| then false).
std::vector<Cookie> ParseCookieFile(std::string_view contents,
                                    bool* well_formed);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_COOKIE_FILE_H_
