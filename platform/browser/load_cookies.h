// The cookie steps of one resource load: the Cookie header of each request
// it sends and the Set-Cookie lines of each response it gets, redirects
// among them, by its credentials mode and by how each URL of its redirect
// chain stands to the document that asked and to the top frame's site.
#ifndef PLATFORM_BROWSER_LOAD_COOKIES_H_
#define PLATFORM_BROWSER_LOAD_COOKIES_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "include/internal/cef_types.h"
#include "platform/browser/cookies/cookie_jar.h"
#include "platform/browser/load_context.h"
#include "platform/browser/net/http_util.h"
#include "platform/common/fetch.h"
#include "platform/common/origin.h"

namespace velto::browser {

class LoadCookies {
 public:
  LoadCookies(const FetchRequest& request, const LoadContext& context);

  // The load goes to |url|: the first URL, then each redirect's.
  void EnterUrl(const std::u16string& url);
  // The Cookie header of a |method| request to the current URL; empty when
  // none may go.
  std::string CookieHeader(const std::string& method);
  // Stores what the Set-Cookie lines among |headers|, of the response to a
  // |method| request to the current URL, ask; each is logged as cookie.set.
  void TakeSetCookies(const net::WireHeaders& headers,
                      const std::string& method,
                      int browser_id,
                      int64_t frame_id);
  // Whether every URL so far was of the asking document's origin.
  bool same_origin_chain() const { return same_origin_chain_; }

 private:
  bool IncludesCredentials() const;
  CookieAccess Access(const std::string& method) const;

  const std::shared_ptr<CookieJar> jar_;
  const CredentialsMode credentials_;
  const bool main_frame_navigation_;
  const std::optional<Origin> initiator_;
  const std::optional<Origin> top_frame_origin_;
  std::string url_;
  Origin origin_;
  bool same_origin_chain_;
  bool same_site_chain_ = true;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_LOAD_COOKIES_H_
