/*
 * Turns the text of a Set-Cookie line into a SetCookieLine. ParseSetCookieLine() refuses a line
 * with control characters, reads the name and value before the first semicolon, then hands each
 * attribute to ApplyAttribute(). Unknown or unreadable attributes do not fail the line. Whether
 * the cookie may be stored for a given URL is left to the jar.
 */
#include "platform/browser/cookies/set_cookie_line.h"

#include <limits>

#include "platform/browser/cookies/cookie_date.h"
#include "platform/common/ascii.h"

namespace velto::browser {
namespace {

// Cookies trim only spaces and tabs.
std::string_view TrimSpaceAndTab(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool HasControlCharacter(std::string_view line) {
  for (char c : line) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
    // control characters.
    const auto b = static_cast<unsigned char>(c);
    if ((b <= 0x1f && b != '\t') || b == 0x7f) {
      return true;
    }
  }
  return false;
}

// Max-Age: an optional '-' and digits; a huge number saturates.
std::optional<int64_t> ParseMaxAge(std::string_view value) {
  if (value.empty()) {
    return std::nullopt;
  }
  const bool negative = value.front() == '-';
  std::string_view digits = negative ? value.substr(1) : value;
  if (digits.empty()) {
    return std::nullopt;
  }
  int64_t number = 0;
  for (char c : digits) {
    if (!IsAsciiDigit(c)) {
      return std::nullopt;
    }
    // Below this bound number * 10 + 9 still fits. Once saturated the number stays so, but the
    // remaining characters are still checked, and a stray letter spoils the whole value.
    if (number < std::numeric_limits<int64_t>::max() / 10) {
      number = number * 10 + (c - '0');
    } else {
      number = std::numeric_limits<int64_t>::max();
    }
  }
  // Negating cannot overflow, as the number is at most INT64_MAX.
  return negative ? -number : number;
}

// Of repeated attributes the last readable one wins: Max-Age=60 followed by Max-Age=x stays 60.
// Path and SameSite differ, as an unknown value there puts back the default.
void ApplyAttribute(std::string_view name,
                    std::string_view value,
                    SetCookieLine* cookie) {
  if (value.size() > kMaxCookieAttributeValueSize) {
    return;
  }
  if (EqualsIgnoringAsciiCase(name, "expires")) {
    if (std::optional<int64_t> date = ParseCookieDate(value)) {
      cookie->expires = date;
    }
  } else if (EqualsIgnoringAsciiCase(name, "max-age")) {
    if (std::optional<int64_t> seconds = ParseMaxAge(value)) {
      cookie->max_age = seconds;
    }
  } else if (EqualsIgnoringAsciiCase(name, "domain")) {
    // Only one dot comes off: .example.com becomes example.com. If nothing is left, an earlier
    // Domain stands.
    if (value.starts_with(".")) {
      value.remove_prefix(1);
    }
    if (!value.empty()) {
      cookie->domain = ToLowerAscii(std::string(value));
    }
  } else if (EqualsIgnoringAsciiCase(name, "path")) {
    // Anything else means the default path, as no attribute does.
    cookie->path.reset();
    if (value.starts_with("/")) {
      cookie->path = std::string(value);
    }
  } else if (EqualsIgnoringAsciiCase(name, "secure")) {
    cookie->secure = true;
  } else if (EqualsIgnoringAsciiCase(name, "httponly")) {
    cookie->http_only = true;
  } else if (EqualsIgnoringAsciiCase(name, "samesite")) {
    if (EqualsIgnoringAsciiCase(value, "none")) {
      cookie->same_site = CookieSameSite::kNone;
    } else if (EqualsIgnoringAsciiCase(value, "lax")) {
      cookie->same_site = CookieSameSite::kLax;
    } else if (EqualsIgnoringAsciiCase(value, "strict")) {
      cookie->same_site = CookieSameSite::kStrict;
    } else {
      cookie->same_site = CookieSameSite::kUnspecified;
    }
  }
}

}  // namespace

std::optional<SetCookieLine> ParseSetCookieLine(std::string_view line) {
  if (HasControlCharacter(line)) {
    return std::nullopt;
  }
  const size_t semicolon = line.find(';');
  const std::string_view pair = line.substr(0, semicolon);
  SetCookieLine cookie;
  // Only the first '=' splits: a=b=c is named a with the value b=c. Both x and =x are nameless
  // with the value x.
  const size_t equals = pair.find('=');
  if (equals == std::string_view::npos) {
    cookie.value = std::string(TrimSpaceAndTab(pair));
  } else {
    cookie.name = std::string(TrimSpaceAndTab(pair.substr(0, equals)));
    cookie.value = std::string(TrimSpaceAndTab(pair.substr(equals + 1)));
  }
  if (cookie.name.empty() && cookie.value.empty()) {
    return std::nullopt;
  }
  // Measured after trimming, on name and value together, without the '='.
  if (cookie.name.size() + cookie.value.size() > kMaxCookieNameValueSize) {
    return std::nullopt;
  }
  if (semicolon == std::string_view::npos) {
    return cookie;
  }
  std::string_view rest = line.substr(semicolon + 1);
  // Each pass takes one attribute up to the next semicolon; when there is none, substr() takes all
  // that is left and the loop ends. Empty pieces, as in "Secure;;", have no name and are skipped.
  while (true) {
    const size_t next = rest.find(';');
    const std::string_view av = rest.substr(0, next);
    const size_t av_equals = av.find('=');
    const std::string_view name = TrimSpaceAndTab(av.substr(0, av_equals));
    const std::string_view value =
        av_equals == std::string_view::npos
            ? std::string_view()
            : TrimSpaceAndTab(av.substr(av_equals + 1));
    if (!name.empty()) {
      ApplyAttribute(name, value, &cookie);
    }
    if (next == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(next + 1);
  }
  return cookie;
}

// Checks nothing, so it can name a line that ParseSetCookieLine() refuses. "a=1; Path=/" gives a;
// without an '=' before the first semicolon the result is empty.
std::string SetCookieLineName(std::string_view line) {
  line = line.substr(0, line.find(';'));
  const size_t equals = line.find('=');
  return equals == std::string_view::npos
             ? std::string()
             : std::string(TrimSpaceAndTab(line.substr(0, equals)));
}

}  // namespace velto::browser
