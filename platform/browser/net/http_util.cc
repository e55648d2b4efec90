/*
 * Reads and builds the pieces of HTTP messages that loads need. A response head is assembled by
 * passing its lines in order to AddResponseHeadLine, which starts afresh at a status line and
 * otherwise adds or extends a header. The remaining functions keep no state and answer questions
 * about header lists, methods and status codes, matching header names without regard to case.
 */
#include "platform/browser/net/http_util.h"

#include <algorithm>

#include "platform/common/ascii.h"
#include "platform/common/base64.h"
#include "platform/common/fetch_headers.h"

namespace velto::browser::net {
namespace {

// RFC 9110's optional whitespace.
std::string_view TrimOws(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

void AddStatusLine(std::string_view line, ResponseHead* head) {
  *head = ResponseHead();
  // "HTTP/1.1 404 Not Found" splits at its first space; the digits build 4, 40, 404, and the text
  // after the next space becomes status_text. With no second space the whole rest is scanned, and
  // the CR ends the number.
  const size_t code_start = line.find(' ');
  if (code_start == std::string_view::npos) {
    return;
  }
  const std::string_view rest = line.substr(code_start + 1);
  const size_t text_start = rest.find(' ');
  for (char c : rest.substr(0, text_start)) {
    if (c < '0' || c > '9') {
      return;
    }
    head->status = head->status * 10 + (c - '0');
  }
  if (text_start != std::string_view::npos) {
    head->status_text = std::string(TrimLineValue(rest.substr(text_start + 1)));
  }
}

}  // namespace

bool IsToken(std::string_view text) {
  return IsHttpToken(text);
}

bool IsSafeHeaderValue(std::string_view value) {
  return IsHttpHeaderValue(value);
}

bool HasHeader(const WireHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
    return EqualsIgnoringAsciiCase(header.first, name);
  });
}

std::string_view TrimLineValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' ||
                           text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

void AddResponseHeadLine(std::string_view line, ResponseHead* head) {
  if (line.starts_with("HTTP/")) {
    AddStatusLine(line, head);
    return;
  }
  // Tested before the colon search, as a folded line may contain a colon of its own. "X: a"
  // followed by a line holding a tab and "b" gives the value "a b".
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    // An obsolete folded line continues the previous value.
    if (!head->headers.empty()) {
      head->headers.back().second += " ";
      head->headers.back().second += TrimLineValue(line);
    }
    return;
  }
  const size_t colon = line.find(':');
  // Skips the blank line that ends a head, and a line with an empty name. Splitting at the first
  // colon leaves later ones in the value, as in "Date: 10:30".
  if (colon == std::string_view::npos || colon == 0) {
    return;
  }
  head->headers.emplace_back(
      std::string(TrimLineValue(line.substr(0, colon))),
      std::string(TrimLineValue(line.substr(colon + 1))));
}

std::optional<std::string> BasicRealm(const WireHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (!EqualsIgnoringAsciiCase(name, "WWW-Authenticate")) {
      continue;
    }
    const std::string_view challenge = TrimOws(value);
    // The scheme must end after five characters: "Basic" alone counts and gives an empty realm,
    // while "BasicX" is passed over.
    if (challenge.size() < 5 ||
        !EqualsIgnoringAsciiCase(challenge.substr(0, 5), "basic") ||
        (challenge.size() > 5 && challenge[5] != ' ')) {
      continue;
    }
    std::string realm;
    const size_t key = challenge.find("realm=");
    if (key != std::string_view::npos) {
      const std::string_view rest = challenge.substr(key + 6);
      if (!rest.empty() && rest.front() == '"') {
        for (size_t i = 1; i < rest.size() && rest[i] != '"'; ++i) {
          // A backslash makes the next character literal, so the quoted text a\"b yields a"b
          // instead of ending at the inner quote.
          if (rest[i] == '\\' && i + 1 < rest.size()) {
            ++i;
          }
          realm += rest[i];
        }
      } else {
        realm = std::string(rest.substr(0, rest.find_first_of(", ")));
      }
    }
    return realm;
  }
  return std::nullopt;
}

std::string BasicAuthorization(std::string_view username,
                               std::string_view password) {
  // The receiver splits at the first colon, so a password may contain colons but a username may
  // not. "a" and "b" give "Basic YTpi".
  std::string credentials(username);
  credentials += ':';
  credentials += password;
  return "Basic " + Base64Encode(credentials);
}

std::string MimeType(const WireHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (EqualsIgnoringAsciiCase(name, "Content-Type")) {
      // "Text/HTML ; charset=utf-8" gives "text/html"; with no semicolon, find returns npos and
      // the whole value is taken.
      const std::string_view whole(value);
      return ToLowerAscii(
          std::string(TrimOws(whole.substr(0, whole.find(';')))));
    }
  }
  return std::string();
}

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 ||
         status == 308;
}

bool RedirectBecomesGet(std::string_view method, int status) {
  // A POST turns into GET on 301, 302 and 303, a PUT just on 303, and HEAD stays HEAD. 307 and 308
  // keep the method. A GET reports false because nothing changes.
  const bool to_get = (method == "POST" && (status == 301 || status == 302)) ||
                      (status == 303 && method != "HEAD");
  return to_get && method != "GET";
}

bool IsBodyHeader(std::string_view name) {
  // The length test demands at least one character after the eight of "content-".
  return name.size() > 8 &&
         EqualsIgnoringAsciiCase(name.substr(0, 8), "content-");
}

}  // namespace velto::browser::net
