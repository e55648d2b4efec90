// What the jar reads of a URL: whether it may have cookies at all, its
// host, its path and whether it is secure.
#ifndef PLATFORM_BROWSER_COOKIES_COOKIE_URL_H_
#define PLATFORM_BROWSER_COOKIES_COOKIE_URL_H_

#include <optional>
#include <string>
#include <string_view>

namespace velto::browser {

struct CookieUrl {
  // As ParseUrlHost serializes it.
  std::string host;
  // "/" when the URL has none.
  std::string path;
  // https and wss, and loopback hosts, as Chromium counts them for cookies.
  bool secure = false;
};

// nullopt unless |url| is http, https, ws or wss with a valid host.
std::optional<CookieUrl> ParseCookieUrl(std::string_view url);

// RFC 6265bis: |host| is |domain|, or ends with "." + |domain| and is no
// IP address.
bool DomainMatches(std::string_view host, std::string_view domain);
// RFC 6265bis: |cookie_path| is |request_path|, or a prefix of it that ends
// at a '/'.
bool PathMatches(std::string_view request_path, std::string_view cookie_path);
// The path a cookie without a Path attribute gets: |request_path| up to its
// last '/', or "/".
std::string DefaultCookiePath(std::string_view request_path);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_COOKIE_URL_H_
