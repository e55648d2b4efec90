// Which methods and header fields script may use, and which a cross-origin
// request or response may carry without the other origin's say, as the
// Fetch Standard sorts them. The renderer applies them to what script asks;
// the browser applies them again, trusting no renderer to have done it.
// Names and values are bytes (UTF-8 on the wire).
#ifndef PLATFORM_COMMON_FETCH_HEADERS_H_
#define PLATFORM_COMMON_FETCH_HEADERS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto {

using ByteHeaders = std::vector<std::pair<std::string, std::string>>;

// RFC 9110's token: what a method or a header name may be.
bool IsHttpToken(std::string_view text);
// No CR, LF or NUL, which would end the header's line.
bool IsHttpHeaderValue(std::string_view value);

// CONNECT, TRACE and TRACK, in any case: script may never send them.
bool IsForbiddenMethod(std::string_view method);
// DELETE, GET, HEAD, OPTIONS, POST and PUT upper-cased, whatever case
// script wrote them in; any other method as it is.
std::string NormalizeMethod(std::string method);
// GET, HEAD and POST, exactly.
bool IsCorsSafelistedMethod(std::string_view method);

// A header the browser sets itself (Host, Cookie, Origin, Referer,
// Content-Length, Proxy-*, Sec-*, ...), or a method-override header
// (X-HTTP-Method, X-HTTP-Method-Override, X-Method-Override) naming a
// forbidden method: script's value is dropped.
bool IsForbiddenRequestHeader(std::string_view name, std::string_view value);

// A header a cross-origin request may carry without a preflight, judged on
// its own: Accept, Accept-Language, Content-Language, a form's or plain
// text's Content-Type, a single-range Range; no value over 128 bytes.
bool IsCorsSafelistedRequestHeader(std::string_view name,
                                   std::string_view value);

// The names of |headers| that need a preflight, lower-cased, sorted and
// each once: those not safelisted, and all of them when the safelisted
// values come to more than 1024 bytes. What Access-Control-Request-Headers
// lists.
std::vector<std::string> CorsUnsafeRequestHeaderNames(
    const ByteHeaders& headers);

// Cache-Control, Content-Language, Content-Length, Content-Type, Expires,
// Last-Modified and Pragma: what script reads of any CORS response.
bool IsCorsSafelistedResponseHeaderName(std::string_view name);
// Set-Cookie and Set-Cookie2: no renderer ever sees them.
bool IsForbiddenResponseHeaderName(std::string_view name);

// A header's value split at commas, each part trimmed of HTTP whitespace,
// empty parts kept: how Access-Control-* lists are read.
std::vector<std::string> SplitHeaderList(std::string_view value);

}  // namespace velto

#endif  // PLATFORM_COMMON_FETCH_HEADERS_H_
