/*
 * Takes from a URL the parts that cookie rules look at, and holds the rules for matching them. The
 * jar runs the host through DomainMatches() and the path through PathMatches().
 * DefaultCookiePath() fills in for a missing Path attribute.
 */
#include "platform/browser/cookies/cookie_url.h"

#include "platform/common/origin.h"
#include "platform/common/url_host.h"

namespace velto::browser {

std::optional<CookieUrl> ParseCookieUrl(std::string_view url) {
  const Origin origin = Origin::FromUrl(url);
  const std::string& scheme = origin.scheme();
  if (origin.opaque() || (scheme != "http" && scheme != "https" &&
                          scheme != "ws" && scheme != "wss")) {
    return std::nullopt;
  }
  CookieUrl parsed;
  parsed.host = origin.host();
  parsed.secure = origin.IsPotentiallyTrustworthy();
  // The path starts after "scheme:" and the authority, which a tuple
  // origin proves are there.
  std::string_view rest = url.substr(url.find(':') + 1);
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) {
    rest.remove_prefix(1);
  }
  const size_t path_start = rest.find_first_of("/\\?#");
  std::string_view path = path_start == std::string_view::npos
                              ? std::string_view()
                              : rest.substr(path_start);
  // /x/y?q=1 leaves /x/y; a query straight after the host leaves nothing, which becomes "/" below.
  path = path.substr(0, path.find_first_of("?#"));
  parsed.path = path.empty() || path.front() != '/' ? "/" : std::string(path);
  return parsed;
}

bool DomainMatches(std::string_view host, std::string_view domain) {
  if (host == domain) {
    return true;
  }
  // A dot must stand just before the suffix: notexample.com ends with example.com but has a t
  // there. The size test keeps the index in range.
  return !domain.empty() && host.size() > domain.size() &&
         host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.' && !IsIpAddressHost(host);
}

bool PathMatches(std::string_view request_path, std::string_view cookie_path) {
  if (request_path == cookie_path) {
    return true;
  }
  // Equal paths have returned above, so a request that passes the prefix test is longer and the
  // index is valid. /foo matches /foo/bar but not /foobar.
  return request_path.starts_with(cookie_path) &&
         (cookie_path.ends_with("/") ||
          request_path[cookie_path.size()] == '/');
}

std::string DefaultCookiePath(std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') {
    return "/";
  }
  const size_t last = request_path.rfind('/');
  if (last == 0) {
    return "/";
  }
  // /a/b and /a/ both give /a.
  return std::string(request_path.substr(0, last));
}

}  // namespace velto::browser
