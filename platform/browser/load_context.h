// Who a resource load is for: the objects its handler calls receive.
#ifndef PLATFORM_BROWSER_LOAD_CONTEXT_H_
#define PLATFORM_BROWSER_LOAD_CONTEXT_H_

#include <functional>
#include <optional>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_frame.h"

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
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_LOAD_CONTEXT_H_
