// Why a CORS request was refused, and the console line that says so in
// Chromium's words ("Access to XMLHttpRequest at 'URL' from origin 'ORIGIN'
// has been blocked by CORS policy: ...").
#ifndef PLATFORM_BROWSER_CORS_CORS_ERROR_H_
#define PLATFORM_BROWSER_CORS_CORS_ERROR_H_

#include <string>
#include <utility>

#include "include/internal/cef_types.h"

namespace velto::browser::cors {

enum class CorsError {
  kDisallowedByMode,
  kCorsDisabledScheme,
  kMissingAllowOriginHeader,
  kWildcardOriginNotAllowed,
  kMultipleAllowOriginValues,
  kInvalidAllowOriginValue,
  kAllowOriginMismatch,
  kInvalidAllowCredentials,
  kPreflightInvalidStatus,
  kPreflightDisallowedRedirect,
  kInvalidAllowMethodsPreflightResponse,
  kInvalidAllowHeadersPreflightResponse,
  kMethodDisallowedByPreflightResponse,
  kHeaderDisallowedByPreflightResponse,
  kRedirectDisallowedScheme,
  kRedirectContainsCredentials,
};

struct CorsErrorStatus {
  explicit CorsErrorStatus(CorsError error) : error(error) {}
  CorsErrorStatus(CorsError error, std::string hint, bool preflight = false)
      : error(error), hint(std::move(hint)), preflight(preflight) {}

  CorsError error;
  // The value or name the reason quotes (a header's value, a method, a
  // header name, a URL); unused by the reasons that quote none.
  std::string hint;
  // The answer to the preflight was at fault, not the response.
  bool preflight = false;
};

// What follows "blocked by CORS policy: " for a request of |type|.
std::string CorsErrorReason(const CorsErrorStatus& status,
                            cef_resource_type_t type);

// The whole console line. |initial_url| is the URL the request started at,
// named when a redirect took it to |url|; |origin| the asking document's,
// serialized.
std::string CorsErrorMessage(const CorsErrorStatus& status,
                             cef_resource_type_t type,
                             const std::string& url,
                             const std::string& initial_url,
                             const std::string& origin);

}  // namespace velto::browser::cors

#endif  // PLATFORM_BROWSER_CORS_CORS_ERROR_H_
