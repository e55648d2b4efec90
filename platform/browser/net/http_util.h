// HTTP's rules for what a load sends and reads back, as pure functions of
// text: shared by the loader and every transport.
#ifndef PLATFORM_BROWSER_NET_HTTP_UTIL_H_
#define PLATFORM_BROWSER_NET_HTTP_UTIL_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::browser::net {

// Header fields in the order they are sent or came in; a name may repeat.
using WireHeaders = std::vector<std::pair<std::string, std::string>>;

// A response's status line and header fields.
struct ResponseHead {
  int status = 0;
  std::string status_text;
  WireHeaders headers;
};

// RFC 9110 token: what a method or a header name may be.
bool IsToken(std::string_view text);

// False when CR, LF or NUL would end the line and start a header of the
// sender's choosing.
bool IsSafeHeaderValue(std::string_view value);

// Compared without ASCII case.
bool HasHeader(const WireHeaders& headers, std::string_view name);

// Without the spaces and tabs at either end, nor the CR and LF that end a
// line off the wire.
std::string_view TrimLineValue(std::string_view text);

// Adds one line of a response head, as it came off the wire with its line
// end. A status line starts the head afresh: what came before it belonged
// to an interim 1xx response. A status code counts up to its first
// non-digit, as the line end stops a code that has no reason phrase.
void AddResponseHeadLine(std::string_view line, ResponseHead* head);

// The realm of the first Basic challenge among the WWW-Authenticate
// headers ("" when it names none); nullopt when there is no such challenge.
std::optional<std::string> BasicRealm(const WireHeaders& headers);

// The Authorization value for Basic credentials (RFC 7617).
std::string BasicAuthorization(std::string_view username,
                               std::string_view password);

// The first Content-Type's type, lower-cased and without parameters; empty
// when there is none.
std::string MimeType(const WireHeaders& headers);

bool IsRedirectStatus(int status);

// Whether following a |status| redirect turns a |method| request into a
// GET that drops its body, as browsers do.
bool RedirectBecomesGet(std::string_view method, int status);

// A Content-* header, which describes the body and goes with it.
bool IsBodyHeader(std::string_view name);

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_HTTP_UTIL_H_
