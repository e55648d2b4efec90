/*
 * Runs a load past the local-file rule or the mixed-content rule and returns the first verdict
 * reached. A default-made answer, with error 0 and both messages empty, lets the load go silently;
 * a refusal pairs a net error with a console_error, and a warning leaves error at 0.
 */
#include "platform/browser/load_policy.h"

#include "platform/browser/cors/cors_error.h"
#include "platform/common/ascii.h"

namespace velto::browser {
namespace {

bool IsFileUrl(const std::string& url) {
  return url.size() >= 5 && EqualsIgnoringAsciiCase(url.substr(0, 5), "file:");
}

// How Chromium's mixed-content messages name what was asked for.
const char* MixedContentKind(cef_resource_type_t type) {
  switch (type) {
    case RT_SUB_FRAME:
      return "frame";
    case RT_SCRIPT:
      return "script";
    case RT_STYLESHEET:
      return "stylesheet";
    case RT_IMAGE:
      return "image";
    case RT_FONT_RESOURCE:
      return "font";
    case RT_XHR:
      return "XMLHttpRequest endpoint";
    case RT_FAVICON:
      return "favicon";
    case RT_OBJECT:
      return "plugin resource";
    case RT_WORKER:
      return "Worker script";
    case RT_SHARED_WORKER:
      return "Shared Worker script";
    case RT_SERVICE_WORKER:
      return "Service Worker script";
    case RT_PING:
      return "hyperlink auditing endpoint";
    case RT_PREFETCH:
      return "prefetch resource";
    // RT_MEDIA lands here, so its warning speaks of an insecure resource.
    default:
      return "resource";
  }
}

// What only shows, and cannot act on the page, loads insecurely with a
// warning; everything else is blocked.
bool IsOptionallyBlockable(cef_resource_type_t type) {
  return type == RT_IMAGE || type == RT_MEDIA || type == RT_FAVICON;
}

// Null is accepted, so the caller need not test top_frame_origin first.
bool RestrictsMixedContent(const Origin* origin) {
  return origin && origin->scheme() == "https";
}

// Reads request.initiator unchecked; CheckLoadPolicy has already returned when it is null.
LoadPolicyAnswer CorsSchemeRefusal(const LoadPolicyRequest& request) {
  LoadPolicyAnswer answer;
  answer.error = ERR_FAILED;
  answer.console_error = cors::CorsErrorMessage(
      cors::CorsErrorStatus(cors::CorsError::kCorsDisabledScheme), request.type,
      request.url, request.url, request.initiator->Serialize());
  return answer;
}

LoadPolicyAnswer CheckLocalFile(const LoadPolicyRequest& request) {
  const OriginAccessSettings& origins = request.settings.origins;
  if (request.initiator->is_file()) {
    // A file page's loads in any mode but kCors go; for kCors, either one of the two settings is
    // enough.
    if (request.mode != RequestMode::kCors ||
        origins.file_access_from_file_urls ||
        origins.universal_access_from_file_urls) {
      return {};
    }
    return CorsSchemeRefusal(request);
  }
  // A page of the web never reaches the user's files: with web security
  // off its XMLHttpRequest is no CORS request, and still refused.
  if (request.mode == RequestMode::kCors && origins.web_security) {
    return CorsSchemeRefusal(request);
  }
  LoadPolicyAnswer answer;
  answer.error = ERR_ABORTED;
  answer.console_error = "Not allowed to load local resource: " + request.url;
  return answer;
}

}  // namespace

LoadPolicyAnswer CheckLoadPolicy(const LoadPolicyRequest& request) {
  if (!request.initiator) {
    return {};
  }
  // Tested ahead of the main-frame exemption below, so a web page cannot navigate the main frame
  // to a file either.
  if (IsFileUrl(request.url)) {
    return CheckLocalFile(request);
  }
  // A main-frame load replaces the page instead of mixing into it.
  if (request.type == RT_MAIN_FRAME ||
      Origin::FromUrl(request.url).IsPotentiallyTrustworthy()) {
    return {};
  }
  // The top frame's https covers the whole page, so it is named first.
  std::string page;
  if (RestrictsMixedContent(request.top_frame_origin)) {
    page = request.top_frame_url;
  } else if (RestrictsMixedContent(request.initiator)) {
    // Reached when, say, an http top frame holds an https frame that asks for an http script.
    page = request.initiator_url;
  } else {
    return {};
  }
  const std::string asked = std::string("Mixed Content: The page at '") + page +
                            "' was loaded over HTTPS, but requested an "
                            "insecure " +
                            MixedContentKind(request.type) + " '" +
                            request.url + "'. ";
  LoadPolicyAnswer answer;
  // On an https page an http image goes with a warning and error 0, while an http script falls
  // through to ERR_ABORTED unless allow_running_insecure_content is set.
  if (IsOptionallyBlockable(request.type) ||
      request.settings.allow_running_insecure_content) {
    answer.console_warning =
        asked + "This content should also be served over HTTPS.";
    return answer;
  }
  answer.error = ERR_ABORTED;
  answer.console_error =
      asked +
      "This request has been blocked; the content must be served over "
      "HTTPS.";
  return answer;
}

}  // namespace velto::browser
