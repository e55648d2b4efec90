// The CORS steps of one resource load, which the browser runs so that no
// renderer is trusted with them: the mode the load runs in, the request's
// own headers the browser lets go, the Origin header of each request it
// sends (null once a redirect has crossed origins twice), whether a
// preflight must go first and what it asks, the checks of each redirect
// and of the response, and which of the response's headers reach the
// renderer. The asking document's origin is the browser's record of it
// (LoadContext::initiator), never a URL the renderer names.
#ifndef PLATFORM_BROWSER_LOAD_ACCESS_CONTROL_H_
#define PLATFORM_BROWSER_LOAD_ACCESS_CONTROL_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser/cors/cors_error.h"
#include "platform/browser/cors/preflight_cache.h"
#include "platform/browser/load_context.h"
#include "platform/browser/net/http_util.h"
#include "platform/common/fetch.h"
#include "platform/common/origin.h"

namespace velto::browser {

class LoadAccessControl {
 public:
  // |request| as Vet() made it.
  LoadAccessControl(const FetchRequest& request, const LoadContext& context);

  // What of a renderer's |request| the browser runs: the mode its type
  // allows (frames navigate; an XMLHttpRequest is CORS unless it asked for
  // same-origin; anything else no-cors unless it asked for more), the
  // standard methods' case made upper, and none of the forbidden headers.
  // A preflight's request is the browser's own and stays as it is.
  static FetchRequest Vet(FetchRequest request, bool cors_preflight);

  // The load goes to |url|: the first URL, each redirect's, or one the
  // client's handler chose. A same-origin request refuses another origin.
  std::optional<cors::CorsErrorStatus> EnterUrl(const std::u16string& url);

  // The Origin header of a |method| request to the current URL, if one
  // goes: with every CORS request and with any but GET and HEAD.
  std::optional<std::string> OriginHeader(const std::string& method) const;

  // Whether a |method| request with the script's |headers| must be
  // preflighted before it goes to the current URL: a cross-origin CORS
  // request with a method or a header that is not safelisted, which no
  // answer in the cache covers.
  bool NeedsPreflight(const std::string& method, const HeaderList& headers);
  // The OPTIONS request that asks for it.
  FetchRequest PreflightRequest(const std::string& method,
                                const HeaderList& headers) const;
  // Reads the preflight's |result|, keeping its answer in the cache when it
  // lets the request go (nullopt).
  std::optional<cors::CorsErrorStatus> TakePreflightResult(
      const FetchResult& result,
      const std::string& method,
      const HeaderList& headers);

  // Whether a redirect answered with |head| may be followed to |url|.
  std::optional<cors::CorsErrorStatus> CheckRedirect(
      const net::ResponseHead& head,
      const std::string& url);
  // Whether script may read the final response.
  std::optional<cors::CorsErrorStatus> CheckResponse(
      const net::ResponseHead& head);
  // What of the response's |headers| reaches the renderer: never
  // Set-Cookie, and of a CORS response only what it exposes.
  void FilterResponseHeaders(HeaderList* headers) const;

  // The console line for |status|, naming the current URL and, after a
  // redirect, the first.
  std::u16string ErrorMessage(const cors::CorsErrorStatus& status) const;

 private:
  bool IncludesCredentials() const;
  // Whether the settings let the asking document read |url| as if it were
  // of its own origin.
  bool AccessLifted(const Origin& url) const;
  // "null" once tainted.
  std::string SerializedOrigin() const;
  cors::PreflightCache::Key CacheKey() const;

  const cef_resource_type_t type_;
  const RequestMode mode_;
  const CredentialsMode credentials_;
  const std::optional<Origin> initiator_;
  const std::optional<Origin> top_frame_origin_;
  const WebSecuritySettings security_;
  const std::shared_ptr<cors::PreflightCache> cache_;
  std::string initial_url_;
  std::string url_;
  Origin origin_;
  // A redirect went from one other origin to another: the request's origin
  // now reads "null".
  bool tainted_ = false;
  // The request is a cross-origin CORS request now; once it has been, its
  // response is a CORS response to the end.
  bool cors_flag_ = false;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_LOAD_ACCESS_CONTROL_H_
