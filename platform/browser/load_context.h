// Who a resource load is for: the objects its handler calls receive.
#ifndef PLATFORM_BROWSER_LOAD_CONTEXT_H_
#define PLATFORM_BROWSER_LOAD_CONTEXT_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_frame.h"
#include "platform/browser/cookies/cookie_jar.h"
#include "platform/browser/cors/preflight_cache.h"
#include "platform/browser/web_security_settings.h"
#include "platform/common/origin.h"

namespace velto::browser {

struct LoadContext {
  // UI-thread objects: only handed to handlers, never called (but for
  // GetIdentifier). Any of them may be null.
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> frame;
  CefRefPtr<CefClient> client;
  // When absent: TT_EXPLICIT for a main frame, TT_AUTO_SUBFRAME for a
  // sub-frame, TT_LINK for anything else.
  std::optional<cef_transition_type_t> transition_type;
  // A navigation's: asked at each redirect the client's handlers let through
  // whether the frame follows it to |url|. |answer| runs once, on any
  // thread.
  std::function<void(const std::u16string& url,
                     std::function<void(bool follow)> answer)>
      ask_redirect;

  // Cookies. None go or come without a jar.
  std::shared_ptr<CookieJar> cookie_jar;
  // The origin of the document that asks, as the browser knows it from what
  // it loaded for the frame; absent for a navigation the browser started.
  std::optional<Origin> initiator;
  // The origin of the top frame's document, whose site is the request's
  // site for cookies; unused for a main-frame navigation, whose site is its
  // own URL's.
  std::optional<Origin> top_frame_origin;

  // What the asking document may load and read. Its URL and the top
  // frame's, as the browser loaded them, name the page in the console's
  // mixed-content lines.
  std::u16string initiator_url;
  std::u16string top_frame_url;
  WebSecuritySettings security;
  // The browser context's; without one every CORS request is preflighted.
  std::shared_ptr<cors::PreflightCache> preflight_cache;
  // The load is the CORS preflight of another, which made its request
  // whole: no header of it is dropped, no rule of the page applies again,
  // and a redirect or a challenge is its answer, not followed.
  bool cors_preflight = false;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_LOAD_CONTEXT_H_
