/*
 * Sorts the methods and headers of a fetch into well-formed, forbidden and CORS-safelisted ones.
 * CorsUnsafeRequestHeaderNames puts each header through IsCorsSafelistedRequestHeader, which picks
 * a value check by the header's name; IsForbiddenRequestHeader cuts method-override values apart
 * with SplitHeaderList and tests each piece with IsForbiddenMethod. The functions keep no state.
 * Header names compare without regard to ASCII case, but IsCorsSafelistedMethod compares exactly,
 * so a method should go through NormalizeMethod first.
 */
#include "platform/common/fetch_headers.h"

#include <algorithm>
#include <array>

#include "platform/common/ascii.h"

namespace velto {
namespace {

// Both limits are inclusive and count the bytes of values, not names: eight values of 128 bytes
// make 1024 and still pass, a ninth does not.
constexpr size_t kMaxSafelistedValue = 128;
constexpr size_t kMaxSafelistedTotal = 1024;

bool IsHttpWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result points into the caller's bytes and lives no longer than they do; text of whitespace
// alone comes back empty.
std::string_view TrimHttpWhitespace(std::string_view text) {
  while (!text.empty() && IsHttpWhitespace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsHttpWhitespace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Bytes a safelisted value may not hold: they would let it pass as
// something a server reads otherwise.
bool IsCorsUnsafeByte(unsigned char c) {
  // The parameter is unsigned so that bytes from 0x80 up pass. As a signed char they would be
  // negative, fall below 0x20 and count as control characters.
  return (c < 0x20 && c != '\t') || c == 0x7f || c == '"' || c == '(' ||
         c == ')' || c == ':' || c == '<' || c == '>' || c == '?' || c == '@' ||
         c == '[' || c == '\\' || c == ']' || c == '{' || c == '}';
}

bool HasCorsUnsafeByte(std::string_view value) {
  return std::any_of(value.begin(), value.end(), [](char c) {
    return IsCorsUnsafeByte(static_cast<unsigned char>(c));
  });
}

// Takes values such as "en-US,en;q=0.5"; an underscore or a quote fails, and an empty value
// passes.
bool IsLanguageValue(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == ' ' || c == '*' ||
           c == ',' || c == '-' || c == '.' || c == ';' || c == '=';
  });
}

bool IsSafelistedContentType(std::string_view value) {
  // The whole value is checked before its parameters are cut off, so text/plain with a quoted
  // charset fails although its essence is listed.
  if (HasCorsUnsafeByte(value)) {
    return false;
  }
  // Without a semicolon find() gives npos and substr() keeps everything. "Text/Plain ;
  // charset=utf-8" becomes "text/plain".
  const std::string essence = ToLowerAscii(
      std::string(TrimHttpWhitespace(value.substr(0, value.find(';')))));
  return essence == "application/x-www-form-urlencoded" ||
         essence == "multipart/form-data" || essence == "text/plain";
}

// "bytes=START-" or "bytes=START-END" with END not below START.
bool IsSimpleRangeValue(std::string_view value) {
  constexpr std::string_view kPrefix = "bytes=";
  if (!value.starts_with(kPrefix)) {
    return false;
  }
  value.remove_prefix(kPrefix.size());
  const size_t dash = value.find('-');
  // A dash at position 0 is a suffix range such as "bytes=-500", which has no start and is
  // refused.
  if (dash == std::string_view::npos || dash == 0) {
    return false;
  }
  const auto all_digits = [](std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return IsAsciiDigit(c); });
  };
  const std::string_view start = value.substr(0, dash);
  // Only the first dash divides the value, so for "bytes=0-1,5-9" the end is "1,5-9", which fails
  // the digit check: several ranges never pass.
  const std::string_view end = value.substr(dash + 1);
  if (!all_digits(start) || !all_digits(end)) {
    return false;
  }
  // An empty end passed all_digits, which holds for no characters at all; it means an open range.
  if (end.empty()) {
    return true;
  }
  // Compared as numbers of any length: without leading zeros, the longer
  // is the larger.
  const auto strip = [](std::string_view digits) {
    // One digit always stays, so "000" becomes "0" and not an empty string.
    while (digits.size() > 1 && digits.front() == '0') {
      digits.remove_prefix(1);
    }
    return digits;
  };
  const std::string_view a = strip(start);
  const std::string_view b = strip(end);
  // At equal length, the order of digit strings is the order of the numbers. For "9-10" the
  // lengths 1 and 2 decide; for "20-10" they tie and "20" <= "10" fails.
  return a.size() < b.size() || (a.size() == b.size() && a <= b);
}

}  // namespace

// Empty text is no token; the explicit test is needed because all_of accepts an empty range.
bool IsHttpToken(std::string_view text) {
  static constexpr std::string_view kPunctuation = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) ||
           kPunctuation.find(c) != std::string_view::npos;
  });
}

bool IsHttpHeaderValue(std::string_view value) {
  // The length 3 is given because the set holds a NUL: built from the literal alone, the view
  // would end before it and NUL bytes would pass.
  return value.find_first_of(std::string_view("\r\n\0", 3)) ==
         std::string_view::npos;
}

bool IsForbiddenMethod(std::string_view method) {
  return EqualsIgnoringAsciiCase(method, "CONNECT") ||
         EqualsIgnoringAsciiCase(method, "TRACE") ||
         EqualsIgnoringAsciiCase(method, "TRACK");
}

// Only these six change case: "post" becomes "POST", while "patch" stays as it is.
std::string NormalizeMethod(std::string method) {
  for (const char* known :
       {"DELETE", "GET", "HEAD", "OPTIONS", "POST", "PUT"}) {
    if (EqualsIgnoringAsciiCase(method, known)) {
      return known;
    }
  }
  return method;
}

bool IsCorsSafelistedMethod(std::string_view method) {
  return method == "GET" || method == "HEAD" || method == "POST";
}

bool IsForbiddenRequestHeader(std::string_view name, std::string_view value) {
  static constexpr std::array<std::string_view, 18> kNames = {
      "accept-charset", "accept-encoding",
      "connection",     "content-length",
      "cookie",         "cookie2",
      "date",           "dnt",
      "expect",         "host",
      "keep-alive",     "origin",
      "referer",        "te",
      "trailer",        "transfer-encoding",
      "upgrade",        "via"};
  for (std::string_view forbidden : kNames) {
    if (EqualsIgnoringAsciiCase(name, forbidden)) {
      return true;
    }
  }
  if (StartsWithIgnoringCase(name, "proxy-") ||
      StartsWithIgnoringCase(name, "sec-") ||
      StartsWithIgnoringCase(name, "access-control-request-")) {
    return true;
  }
  // These names are forbidden only for what they carry: "GET, trace" is refused for its second
  // part, "PATCH" alone is not.
  if (EqualsIgnoringAsciiCase(name, "x-http-method") ||
      EqualsIgnoringAsciiCase(name, "x-http-method-override") ||
      EqualsIgnoringAsciiCase(name, "x-method-override")) {
    for (const std::string& method : SplitHeaderList(value)) {
      if (IsForbiddenMethod(method)) {
        return true;
      }
    }
  }
  return false;
}

bool IsCorsSafelistedRequestHeader(std::string_view name,
                                   std::string_view value) {
  // The length limit comes before the name, so it holds for every header below.
  if (value.size() > kMaxSafelistedValue) {
    return false;
  }
  if (EqualsIgnoringAsciiCase(name, "accept")) {
    return !HasCorsUnsafeByte(value);
  }
  if (EqualsIgnoringAsciiCase(name, "accept-language") ||
      EqualsIgnoringAsciiCase(name, "content-language")) {
    return IsLanguageValue(value);
  }
  if (EqualsIgnoringAsciiCase(name, "content-type")) {
    return IsSafelistedContentType(value);
  }
  if (EqualsIgnoringAsciiCase(name, "range")) {
    return IsSimpleRangeValue(value);
  }
  return false;
}

std::vector<std::string> CorsUnsafeRequestHeaderNames(
    const ByteHeaders& headers) {
  std::vector<std::string> unsafe;
  std::vector<std::string> safelisted;
  size_t safelisted_size = 0;
  for (const auto& [name, value] : headers) {
    if (IsCorsSafelistedRequestHeader(name, value)) {
      safelisted.push_back(ToLowerAscii(name));
      safelisted_size += value.size();
    } else {
      unsafe.push_back(ToLowerAscii(name));
    }
  }
  // Values that pass one by one can be too large together; then every safelisted name joins the
  // unsafe ones, since no single header is to blame.
  if (safelisted_size > kMaxSafelistedTotal) {
    unsafe.insert(unsafe.end(), safelisted.begin(), safelisted.end());
  }
  // unique() drops only neighbouring duplicates, hence the sort. Names were lowered above, so
  // "X-A" and "x-a" merge into one.
  std::sort(unsafe.begin(), unsafe.end());
  unsafe.erase(std::unique(unsafe.begin(), unsafe.end()), unsafe.end());
  return unsafe;
}

// The name alone decides here, unlike for request headers, whose value counts too.
bool IsCorsSafelistedResponseHeaderName(std::string_view name) {
  for (const char* safelisted :
       {"cache-control", "content-language", "content-length", "content-type",
        "expires", "last-modified", "pragma"}) {
    if (EqualsIgnoringAsciiCase(name, safelisted)) {
      return true;
    }
  }
  return false;
}

bool IsForbiddenResponseHeaderName(std::string_view name) {
  return EqualsIgnoringAsciiCase(name, "set-cookie") ||
         EqualsIgnoringAsciiCase(name, "set-cookie2");
}

// Empty parts are kept: "a,,b" gives three parts, "a," gives two, and an empty value gives one
// empty string. Quotes mean nothing here, so a comma inside them splits as well.
std::vector<std::string> SplitHeaderList(std::string_view value) {
  std::vector<std::string> parts;
  while (true) {
    const size_t comma = value.find(',');
    parts.emplace_back(TrimHttpWhitespace(value.substr(0, comma)));
    if (comma == std::string_view::npos) {
      return parts;
    }
    value.remove_prefix(comma + 1);
  }
}

}  // namespace velto
