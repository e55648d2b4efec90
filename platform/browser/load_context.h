// Who a resource load is for: the objects its handler calls receive.
#ifndef PLATFORM_BROWSER_LOAD_CONTEXT_H_
#define PLATFORM_BROWSER_LOAD_CONTEXT_H_

#include <optional>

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
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_LOAD_CONTEXT_H_
