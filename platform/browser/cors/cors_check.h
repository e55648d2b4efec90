// The Fetch Standard's CORS checks, as pure functions of what a response
// says: whether Access-Control-Allow-Origin and -Credentials let the
// asking origin read it, whether a redirect of a CORS request may be
// followed, and which of its headers script may read.
#ifndef PLATFORM_BROWSER_CORS_CORS_CHECK_H_
#define PLATFORM_BROWSER_CORS_CORS_CHECK_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/browser/cors/cors_error.h"
#include "platform/browser/net/http_util.h"
#include "platform/common/fetch.h"

namespace velto::browser::cors {

// The values of every |name| field of |headers| joined with ", ", as a
// server that sends one field twice means it; nullopt when there is none.
std::optional<std::string> CombinedHeader(const net::WireHeaders& headers,
                                          std::string_view name);

// Whether a response to a request from |origin| (serialized: "null" for an
// opaque or tainted one) may be read: the allowed origin exactly |origin|,
// or "*" without credentials; with credentials also
// Access-Control-Allow-Credentials: true.
std::optional<CorsErrorStatus> CheckCorsAccess(const net::WireHeaders& headers,
                                               std::string_view origin,
                                               bool include_credentials);

// Whether a CORS request may follow a redirect to |url|: an http(s) URL
// without a user name or password. |cors_flag| says the request is
// cross-origin now; |location_is_cross_origin| that |url| is of another
// origin than the asking document.
std::optional<CorsErrorStatus> CheckCorsRedirectLocation(
    std::string_view url,
    bool cors_flag,
    bool location_is_cross_origin);

// Whether |url| names a user or a password before its host.
bool UrlHasCredentials(std::string_view url);

// Drops from a CORS response's |headers| what script may not read: all but
// the safelisted ones and those Access-Control-Expose-Headers names (any,
// for "*" without credentials). Set-Cookie never stays.
void FilterCorsResponseHeaders(HeaderList* headers, bool include_credentials);

}  // namespace velto::browser::cors

#endif  // PLATFORM_BROWSER_CORS_CORS_CHECK_H_
