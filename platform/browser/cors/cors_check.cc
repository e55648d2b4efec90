/*
 * Decides from header text and URL strings alone whether a cross-origin response may be read,
 * whether a redirect may be followed and which headers remain visible. The check functions return
 * nullopt for a pass and a CorsErrorStatus for a refusal, whose hint, where set, carries the
 * offending value for the console line. CheckCorsAccess reads fields through CombinedHeader, so a
 * repeated field is judged as one joined value. Nothing is kept between calls.
 */
#include "platform/browser/cors/cors_check.h"

#include <algorithm>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/fetch_headers.h"
#include "platform/common/string_util.h"

namespace velto::browser::cors {
namespace {

// "scheme:" with a scheme as URLs write it.
bool HasScheme(std::string_view text) {
  const size_t colon = text.find(':');
  // The colon is tested first, so text[0] is read only where a character stands before it. "a+b:"
  // passes, "1a:" and ":x" do not.
  if (colon == 0 || colon == std::string_view::npos || !IsAsciiAlpha(text[0])) {
    return false;
  }
  return std::all_of(text.begin(), text.begin() + static_cast<long>(colon),
                     [](char c) {
                       return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '+' ||
                              c == '-' || c == '.';
                     });
}

std::string_view SchemeOf(std::string_view url) {
  return HasScheme(url) ? url.substr(0, url.find(':')) : std::string_view();
}

}  // namespace

std::optional<std::string> CombinedHeader(const net::WireHeaders& headers,
                                          std::string_view name) {
  std::optional<std::string> combined;
  for (const auto& [field, value] : headers) {
    if (!EqualsIgnoringAsciiCase(field, name)) {
      continue;
    }
    combined = combined ? *combined + ", " + value : value;
  }
  return combined;
}

std::optional<CorsErrorStatus> CheckCorsAccess(const net::WireHeaders& headers,
                                               std::string_view origin,
                                               bool include_credentials) {
  const std::optional<std::string> allow_origin =
      CombinedHeader(headers, "Access-Control-Allow-Origin");
  if (!allow_origin) {
    return CorsErrorStatus{CorsError::kMissingAllowOriginHeader};
  }
  if (*allow_origin == "*") {
    if (include_credentials) {
      return CorsErrorStatus{CorsError::kWildcardOriginNotAllowed};
    }
    return std::nullopt;
  }
  if (*allow_origin != origin) {
    if (allow_origin->find_first_of(" ,") != std::string::npos) {
      return CorsErrorStatus{CorsError::kMultipleAllowOriginValues,
                             *allow_origin};
    }
    // "null" has no colon and would fail HasScheme, yet it is a well-formed value, so it is
    // reported as a mismatch.
    if (*allow_origin != "null" && !HasScheme(*allow_origin)) {
      return CorsErrorStatus{CorsError::kInvalidAllowOriginValue,
                             *allow_origin};
    }
    return CorsErrorStatus{CorsError::kAllowOriginMismatch, *allow_origin};
  }
  if (include_credentials) {
    const std::optional<std::string> allow_credentials =
        CombinedHeader(headers, "Access-Control-Allow-Credentials");
    // A missing header compares unequal to "true" just as a wrong value does, and so does "True";
    // the hint is then empty or that value.
    if (allow_credentials != "true") {
      return CorsErrorStatus{CorsError::kInvalidAllowCredentials,
                             allow_credentials.value_or("")};
    }
  }
  return std::nullopt;
}

bool UrlHasCredentials(std::string_view url) {
  const size_t slashes = url.find("//");
  if (slashes == std::string_view::npos) {
    return false;
  }
  std::string_view authority = url.substr(slashes + 2);
  authority = authority.substr(0, authority.find_first_of("/\\?#"));
  return authority.find('@') != std::string_view::npos;
}

std::optional<CorsErrorStatus> CheckCorsRedirectLocation(
    std::string_view url,
    bool cors_flag,
    bool location_is_cross_origin) {
  const std::string scheme = ToLowerAscii(std::string(SchemeOf(url)));
  // Text without a scheme gives "", which is refused here once |cors_flag| is set.
  if (cors_flag && scheme != "http" && scheme != "https" && scheme != "data") {
    return CorsErrorStatus{CorsError::kRedirectDisallowedScheme,
                           std::string(url)};
  }
  if ((cors_flag || location_is_cross_origin) && UrlHasCredentials(url)) {
    return CorsErrorStatus{CorsError::kRedirectContainsCredentials,
                           std::string(url)};
  }
  return std::nullopt;
}

void FilterCorsResponseHeaders(HeaderList* headers, bool include_credentials) {
  std::vector<std::string> exposed;
  for (const auto& [name, value] : *headers) {
    if (EqualsIgnoringAsciiCase(name, u"Access-Control-Expose-Headers")) {
      for (std::string& item : SplitHeaderList(UTF16ToUTF8(value))) {
        if (!item.empty()) {
          exposed.push_back(ToLowerAscii(std::move(item)));
        }
      }
    }
  }
  // With credentials "*" is only a header name like another, so it exposes nothing else.
  const bool expose_all =
      !include_credentials &&
      std::find(exposed.begin(), exposed.end(), "*") != exposed.end();
  std::erase_if(*headers, [&](const auto& header) {
    const std::string name = UTF16ToUTF8(header.first);
    // Tested first, so that neither "*" nor naming the header can keep it.
    if (IsForbiddenResponseHeaderName(name)) {
      return true;
    }
    if (expose_all || IsCorsSafelistedResponseHeaderName(name)) {
      return false;
    }
    return std::find(exposed.begin(), exposed.end(), ToLowerAscii(name)) ==
           exposed.end();
  });
}

}  // namespace velto::browser::cors
