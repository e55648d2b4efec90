/*
 * Decides which cookies each hop of a load may send and store. EnterUrl must run first for every
 * hop, because CookieHeader and TakeSetCookies work on the URL and origin it leaves behind. Both
 * pass the same gate, a jar plus the credentials mode, then grade the hop's site context through
 * Access. Once a chain flag is false it stays false, so one foreign hop marks the rest of the
 * load.
 */
#include "platform/browser/load_cookies.h"

#include "platform/browser/cookies/set_cookie_line.h"
#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"

namespace velto::browser {
namespace {

bool IsSafeMethod(const std::string& method) {
  return method == "GET" || method == "HEAD" || method == "OPTIONS" ||
         method == "TRACE";
}

}  // namespace

// Frame loads include credentials whatever the request says. Without an initiator
// same_origin_chain_ starts false and stays so, since EnterUrl then leaves it alone.
LoadCookies::LoadCookies(const FetchRequest& request,
                         const LoadContext& context)
    : jar_(context.cookie_jar),
      credentials_(request.type == RT_MAIN_FRAME || request.type == RT_SUB_FRAME
                       ? CredentialsMode::kInclude
                       : request.credentials),
      main_frame_navigation_(request.type == RT_MAIN_FRAME),
      initiator_(context.initiator),
      top_frame_origin_(context.top_frame_origin),
      same_origin_chain_(context.initiator.has_value()) {}

void LoadCookies::EnterUrl(const std::u16string& url) {
  url_ = UTF16ToUTF8(url);
  origin_ = Origin::FromUrl(url_);
  if (initiator_) {
    // From a.example through b.example and back to a.example, the chain stays false though the
    // last URL matches.
    same_origin_chain_ =
        same_origin_chain_ && initiator_->IsSameOriginWith(origin_);
    same_site_chain_ = same_site_chain_ && initiator_->IsSameSiteWith(origin_);
  }
}

bool LoadCookies::IncludesCredentials() const {
  switch (credentials_) {
    case CredentialsMode::kOmit:
      return false;
    case CredentialsMode::kSameOrigin:
      // Looks at the current hop alone, so a redirect back to the asking origin includes
      // credentials again; without an initiator none go.
      return initiator_ && initiator_->IsSameOriginWith(origin_);
    case CredentialsMode::kInclude:
      return true;
  }
  return false;
}

CookieAccess LoadCookies::Access(const std::string& method) const {
  CookieAccess access;
  // A navigation the browser started is the user's own, so same-site.
  const bool same_site_initiator = !initiator_ || same_site_chain_;
  // After a cross-site hop or initiator, a GET gets kLax and a POST kLaxMethodUnsafe.
  if (main_frame_navigation_) {
    // Its site for cookies is its own URL's.
    access.same_site = same_site_initiator ? SameSiteContext::kStrict
                       : IsSafeMethod(method)
                           ? SameSiteContext::kLax
                           : SameSiteContext::kLaxMethodUnsafe;
  } else if (top_frame_origin_ && top_frame_origin_->IsSameSiteWith(origin_) &&
             same_site_initiator) {
    // Other loads have no Lax grade: failing either site test leaves access at its default.
    access.same_site = SameSiteContext::kStrict;
  }
  return access;
}

std::string LoadCookies::CookieHeader(const std::string& method) {
  if (!jar_ || !IncludesCredentials()) {
    return std::string();
  }
  return jar_->CookieHeader(url_, Access(method));
}

void LoadCookies::TakeSetCookies(const net::WireHeaders& headers,
                                 const std::string& method,
                                 int browser_id,
                                 int64_t frame_id) {
  // A load whose mode keeps cookies from being sent stores none either.
  if (!jar_ || !IncludesCredentials()) {
    return;
  }
  const CookieAccess access = Access(method);
  for (const auto& [name, value] : headers) {
    if (!EqualsIgnoringAsciiCase(name, "Set-Cookie")) {
      continue;
    }
    const CookieSetStatus status = jar_->SetFromLine(url_, value, access);
    Trace({{"event", trace_events::kCookieSet},
           {"browser", browser_id},
           {"frame", frame_id},
           {"url", url_},
           {"name", SetCookieLineName(value)},
           {"status", CookieSetStatusName(status)}});
  }
}

}  // namespace velto::browser
