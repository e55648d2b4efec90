/*
 * Follows one load through its URLs and decides what CORS asks of it at each step. Vet settles
 * mode, method and headers before an object is built from the request. EnterUrl then comes first
 * for each URL, since it sets url_, origin_, cors_flag_ and tainted_, which the other methods
 * read. NeedsPreflight, PreflightRequest and TakePreflightResult handle the question put before
 * the request, CheckRedirect a redirect before its target is entered, and CheckResponse and
 * FilterResponseHeaders the final answer. Refusals can be passed to ErrorMessage, which names the
 * URL last entered.
 */
#include "platform/browser/load_access_control.h"

#include <utility>

#include "platform/browser/cors/cors_check.h"
#include "platform/browser/cors/preflight_result.h"
#include "platform/common/fetch_headers.h"
#include "platform/common/registrable_domain.h"
#include "platform/common/string_util.h"

namespace velto::browser {
namespace {

using cors::CorsError;
using cors::CorsErrorStatus;

// Frames navigate whatever was asked, and an XHR that is not same-origin is always CORS. Other
// types keep same-origin or cors; anything else, a stray navigate included, becomes no-cors.
RequestMode ModeFor(cef_resource_type_t type, RequestMode asked) {
  switch (type) {
    case RT_MAIN_FRAME:
    case RT_SUB_FRAME:
      return RequestMode::kNavigate;
    case RT_XHR:
      return asked == RequestMode::kSameOrigin ? RequestMode::kSameOrigin
                                               : RequestMode::kCors;
    default:
      return asked == RequestMode::kSameOrigin || asked == RequestMode::kCors
                 ? asked
                 : RequestMode::kNoCors;
  }
}

ByteHeaders ToBytes(const HeaderList& headers) {
  ByteHeaders bytes;
  bytes.reserve(headers.size());
  for (const auto& [name, value] : headers) {
    bytes.emplace_back(UTF16ToUTF8(name), UTF16ToUTF8(value));
  }
  return bytes;
}

net::WireHeaders ToWire(const HeaderList& headers) {
  return ToBytes(headers);
}

std::string SiteOf(const Origin& origin) {
  if (origin.opaque() || origin.is_file()) {
    return origin.Serialize();
  }
  std::string domain = RegistrableDomain(origin.host());
  return origin.scheme() + "://" + (domain.empty() ? origin.host() : domain);
}

}  // namespace

// static
FetchRequest LoadAccessControl::Vet(FetchRequest request, bool cors_preflight) {
  // A preflight carries Origin and Access-Control-Request-Method, which the Fetch Standard forbids
  // pages to set, so the filter below must not see it.
  if (cors_preflight) {
    return request;
  }
  request.mode = ModeFor(request.type, request.mode);
  request.method = UTF8ToUTF16(NormalizeMethod(UTF16ToUTF8(request.method)));
  std::erase_if(request.headers, [](const auto& header) {
    return IsForbiddenRequestHeader(UTF16ToUTF8(header.first),
                                    UTF16ToUTF8(header.second));
  });
  return request;
}

// A preflight runs as no-cors and without an initiator, so EnterUrl never sets cors_flag_ for it
// and it cannot ask for a preflight of its own.
LoadAccessControl::LoadAccessControl(const FetchRequest& request,
                                     const LoadContext& context)
    : type_(request.type),
      mode_(context.cors_preflight ? RequestMode::kNoCors : request.mode),
      credentials_(request.credentials),
      initiator_(context.cors_preflight ? std::nullopt : context.initiator),
      top_frame_origin_(context.top_frame_origin),
      security_(context.security),
      cache_(context.preflight_cache) {}

std::optional<CorsErrorStatus> LoadAccessControl::EnterUrl(
    const std::u16string& url16) {
  std::string url = UTF16ToUTF8(url16);
  if (url == url_) {
    return std::nullopt;
  }
  Origin next = Origin::FromUrl(url);
  // An empty url_ marks the first URL. Later, the taint comes from leaving an origin that was
  // already foreign: page A going to B and then C sends "null", while A to A to B still sends A.
  if (url_.empty()) {
    initial_url_ = url;
  } else if (initiator_ && !next.IsSameOriginWith(origin_) &&
             !initiator_->IsSameOriginWith(origin_)) {
    tainted_ = true;
  }
  // Set before any refusal below, so that ErrorMessage names the refused URL, but after the test
  // above, which needs the previous origin_.
  url_ = std::move(url);
  origin_ = std::move(next);
  if (!initiator_) {
    return std::nullopt;
  }
  const bool cross_origin =
      !initiator_->IsSameOriginWith(origin_) && !AccessLifted(origin_);
  if (mode_ == RequestMode::kSameOrigin && cross_origin) {
    return CorsErrorStatus{CorsError::kDisallowedByMode};
  }
  if (mode_ == RequestMode::kCors && cross_origin) {
    // Never cleared: after a redirect back to the page's own origin the response still needs its
    // CORS headers.
    cors_flag_ = true;
  }
  return std::nullopt;
}

bool LoadAccessControl::AccessLifted(const Origin& url) const {
  const OriginAccessSettings& origins = security_.origins;
  if (!origins.web_security) {
    return true;
  }
  // The two file settings lift access for file pages only; file_access_from_file_urls further
  // requires a file target.
  if (!initiator_ || !initiator_->is_file()) {
    return false;
  }
  return origins.universal_access_from_file_urls ||
         (url.is_file() && origins.file_access_from_file_urls);
}

bool LoadAccessControl::IncludesCredentials() const {
  return credentials_ == CredentialsMode::kInclude;
}

std::string LoadAccessControl::SerializedOrigin() const {
  return tainted_ || !initiator_ ? "null" : initiator_->Serialize();
}

std::optional<std::string> LoadAccessControl::OriginHeader(
    const std::string& method) const {
  if (!initiator_ || mode_ == RequestMode::kNavigate) {
    return std::nullopt;
  }
  // Sent whatever the method, as the server needs the origin to answer. Without the flag GET and
  // HEAD send none, while POST does.
  if (cors_flag_) {
    return SerializedOrigin();
  }
  if (method == "GET" || method == "HEAD") {
    return std::nullopt;
  }
  // Outside CORS the default referrer policy keeps an https page's origin
  // from an insecure URL.
  if (mode_ != RequestMode::kCors && initiator_->scheme() == "https" &&
      origin_.scheme() != "https") {
    return std::string("null");
  }
  return SerializedOrigin();
}

cors::PreflightCache::Key LoadAccessControl::CacheKey() const {
  return {SerializedOrigin(), url_,
          top_frame_origin_ ? SiteOf(*top_frame_origin_) : std::string()};
}

bool LoadAccessControl::NeedsPreflight(const std::string& method,
                                       const HeaderList& headers) {
  if (!cors_flag_) {
    return false;
  }
  const std::vector<std::string> unsafe =
      CorsUnsafeRequestHeaderNames(ToBytes(headers));
  if (IsCorsSafelistedMethod(method) && unsafe.empty()) {
    return false;
  }
  return !cache_ || !cache_->CanSkipPreflight(CacheKey(), method, unsafe,
                                              IncludesCredentials());
}

FetchRequest LoadAccessControl::PreflightRequest(
    const std::string& method,
    const HeaderList& headers) const {
  FetchRequest preflight;
  preflight.url = UTF8ToUTF16(url_);
  preflight.method = u"OPTIONS";
  preflight.type = type_;
  // The question itself goes without credentials, even where TakePreflightResult then demands an
  // answer that allows them.
  preflight.credentials = CredentialsMode::kOmit;
  preflight.mode = RequestMode::kCors;
  preflight.headers = {{u"Accept", u"*/*"},
                       {u"Access-Control-Request-Method", UTF8ToUTF16(method)}};
  std::string names;
  for (const std::string& name :
       CorsUnsafeRequestHeaderNames(ToBytes(headers))) {
    names += (names.empty() ? "" : ",") + name;
  }
  if (!names.empty()) {
    preflight.headers.emplace_back(u"Access-Control-Request-Headers",
                                   UTF8ToUTF16(names));
  }
  preflight.headers.emplace_back(u"Origin", UTF8ToUTF16(SerializedOrigin()));
  return preflight;
}

std::optional<CorsErrorStatus> LoadAccessControl::TakePreflightResult(
    const FetchResult& result,
    const std::string& method,
    const HeaderList& headers) {
  // Checked before Create, which would otherwise report a failed CORS check or a bad status
  // instead.
  if (net::IsRedirectStatus(result.status)) {
    return CorsErrorStatus{CorsError::kPreflightDisallowedRedirect, "", true};
  }
  std::variant<cors::PreflightResult, CorsErrorStatus> answer =
      cors::PreflightResult::Create(result.status, ToWire(result.headers),
                                    SerializedOrigin(), IncludesCredentials());
  if (CorsErrorStatus* error = std::get_if<CorsErrorStatus>(&answer)) {
    return *error;
  }
  cors::PreflightResult& allowed = std::get<cors::PreflightResult>(answer);
  if (std::optional<CorsErrorStatus> error = allowed.EnsureAllowedRequest(
          method, CorsUnsafeRequestHeaderNames(ToBytes(headers)),
          IncludesCredentials())) {
    return error;
  }
  if (cache_) {
    cache_->Add(CacheKey(), std::move(allowed));
  }
  return std::nullopt;
}

std::optional<CorsErrorStatus> LoadAccessControl::CheckRedirect(
    const net::ResponseHead& head,
    const std::string& url) {
  if (cors_flag_) {
    if (std::optional<CorsErrorStatus> error = cors::CheckCorsAccess(
            head.headers, SerializedOrigin(), IncludesCredentials())) {
      return error;
    }
  }
  if (mode_ != RequestMode::kCors || !initiator_) {
    return std::nullopt;
  }
  // A load that has stayed same-origin so far has no cors_flag_ yet: the scheme test is then
  // skipped, but a user name in a cross-origin URL still refuses it.
  return cors::CheckCorsRedirectLocation(
      url, cors_flag_, !initiator_->IsSameOriginWith(Origin::FromUrl(url)));
}

std::optional<CorsErrorStatus> LoadAccessControl::CheckResponse(
    const net::ResponseHead& head) {
  if (!cors_flag_) {
    return std::nullopt;
  }
  std::optional<CorsErrorStatus> error = cors::CheckCorsAccess(
      head.headers, SerializedOrigin(), IncludesCredentials());
  // An answer that let this request go no longer holds for it.
  if (error && cache_) {
    cache_->Remove(CacheKey());
  }
  return error;
}

void LoadAccessControl::FilterResponseHeaders(HeaderList* headers) const {
  if (cors_flag_) {
    cors::FilterCorsResponseHeaders(headers, IncludesCredentials());
    return;
  }
  // Without the flag Access-Control-Expose-Headers has no say; only the forbidden names go.
  std::erase_if(*headers, [](const auto& header) {
    return IsForbiddenResponseHeaderName(UTF16ToUTF8(header.first));
  });
}

std::u16string LoadAccessControl::ErrorMessage(
    const CorsErrorStatus& status) const {
  // Names the page's real origin even when tainted_ made the headers say "null".
  return UTF8ToUTF16(cors::CorsErrorMessage(
      status, type_, url_, initial_url_,
      initiator_ ? initiator_->Serialize() : std::string("null")));
}

}  // namespace velto::browser
