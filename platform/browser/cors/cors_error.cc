/*
 * Turns a CorsErrorStatus into the text the console shows. CorsErrorMessage writes the frame, with
 * the kind of resource, the URLs and the origin, and ends it with what CorsErrorReason returns.
 * CorsErrorReason picks a sentence by error code, puts status.hint in where the sentence quotes
 * something, and may set the preflight prefix before it. The functions only build strings and keep
 * no state.
 */
#include "platform/browser/cors/cors_error.h"

namespace velto::browser::cors {
namespace {

// The schemes Chromium's CORS accepts, in the order its embedder
// registers them.
constexpr char kCorsEnabledSchemes[] =
    "http, data, chrome, chrome-extension, chrome-untrusted, https";

// Ends in a space because the reason is appended to it directly.
constexpr char kPreflightPrefix[] =
    "Response to preflight request doesn't pass access control check: ";

// How the console names what asked.
const char* ResourceKind(cef_resource_type_t type) {
  // Types without a case of their own, such as RT_MEDIA, are called a plain "resource".
  switch (type) {
    case RT_XHR:
      return "XMLHttpRequest";
    case RT_SCRIPT:
      return "script";
    case RT_STYLESHEET:
      return "CSS stylesheet";
    case RT_IMAGE:
      return "image";
    case RT_FONT_RESOURCE:
      return "font";
    default:
      return "resource";
  }
}

// Starts with a space since it follows a finished sentence. Types other than RT_XHR get an empty
// string, as the text speaks of XMLHttpRequest only.
std::string CredentialsHint(cef_resource_type_t type) {
  return type == RT_XHR
             ? " The credentials mode of requests initiated by the "
               "XMLHttpRequest is controlled by the withCredentials attribute."
             : "";
}

}  // namespace

std::string CorsErrorReason(const CorsErrorStatus& status,
                            cef_resource_type_t type) {
  const std::string& hint = status.hint;
  std::string reason;
  // Cases that return give the finished text whatever status.preflight says; cases that break
  // leave |reason| for the prefix below. There is no default, so an enumerator added without a
  // case would come out as an empty reason.
  switch (status.error) {
    case CorsError::kDisallowedByMode:
      return "Cross origin requests are not allowed by request mode.";
    case CorsError::kCorsDisabledScheme:
      return std::string(
                 "Cross origin requests are only supported for "
                 "protocol schemes: ") +
             kCorsEnabledSchemes + ".";
    case CorsError::kMissingAllowOriginHeader:
      reason =
          "No 'Access-Control-Allow-Origin' header is present on the "
          "requested resource.";
      break;
    case CorsError::kWildcardOriginNotAllowed:
      reason =
          "The value of the 'Access-Control-Allow-Origin' header in the "
          "response must not be the wildcard '*' when the request's "
          "credentials mode is 'include'." +
          CredentialsHint(type);
      break;
    case CorsError::kMultipleAllowOriginValues:
      reason =
          "The 'Access-Control-Allow-Origin' header contains multiple "
          "values '" +
          hint + "', but only one is allowed.";
      break;
    case CorsError::kInvalidAllowOriginValue:
      reason =
          "The 'Access-Control-Allow-Origin' header contains the "
          "invalid value '" +
          hint + "'.";
      break;
    case CorsError::kAllowOriginMismatch:
      reason = "The 'Access-Control-Allow-Origin' header has a value '" + hint +
               "' that is not equal to the supplied origin.";
      break;
    case CorsError::kInvalidAllowCredentials:
      // CheckCorsAccess gives an empty hint for a missing header, and the line then reads "is ''
      // which must be 'true'".
      reason =
          "The value of the 'Access-Control-Allow-Credentials' header "
          "in the response is '" +
          hint +
          "' which must be 'true' when the request's credentials mode "
          "is 'include'." +
          CredentialsHint(type);
      break;
    case CorsError::kPreflightInvalidStatus:
      reason = "It does not have HTTP ok status.";
      break;
    case CorsError::kPreflightDisallowedRedirect:
      reason = "Redirect is not allowed for a preflight request.";
      break;
    case CorsError::kInvalidAllowMethodsPreflightResponse:
      // Already speaks of the preflight, so it goes out without the prefix, as do the three cases
      // after it.
      return "Cannot parse Access-Control-Allow-Methods response header "
             "field in preflight response.";
    case CorsError::kInvalidAllowHeadersPreflightResponse:
      return "Cannot parse Access-Control-Allow-Headers response header "
             "field in preflight response.";
    case CorsError::kMethodDisallowedByPreflightResponse:
      return "Method " + hint +
             " is not allowed by Access-Control-Allow-Methods in preflight "
             "response.";
    case CorsError::kHeaderDisallowedByPreflightResponse:
      return "Request header field " + hint +
             " is not allowed by Access-Control-Allow-Headers in preflight "
             "response.";
    case CorsError::kRedirectDisallowedScheme:
      return "Redirect location '" + hint +
             "' has a disallowed scheme for cross-origin requests.";
    case CorsError::kRedirectContainsCredentials:
      return "Redirect location '" + hint +
             "' contains a username and password, which is disallowed for "
             "cross-origin requests.";
  }
  // With the flag set, kPreflightInvalidStatus reads "Response to preflight request doesn't pass
  // access control check: It does not have HTTP ok status."
  return status.preflight ? kPreflightPrefix + reason : reason;
}

std::string CorsErrorMessage(const CorsErrorStatus& status,
                             cef_resource_type_t type,
                             const std::string& url,
                             const std::string& initial_url,
                             const std::string& origin) {
  std::string message =
      std::string("Access to ") + ResourceKind(type) + " at '" + url + "' ";
  // Each part ends in its own space, so this one can be left out without a gap: "Access to font at
  // 'U2' (redirected from 'U1') from origin ...".
  if (initial_url != url) {
    message += "(redirected from '" + initial_url + "') ";
  }
  return message + "from origin '" + origin +
         "' has been blocked by CORS policy: " + CorsErrorReason(status, type);
}

}  // namespace velto::browser::cors
