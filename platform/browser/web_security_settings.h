// The CefBrowserSettings that loosen what a browser's pages may load and
// read, as the browser process applies them to every load.
#ifndef PLATFORM_BROWSER_WEB_SECURITY_SETTINGS_H_
#define PLATFORM_BROWSER_WEB_SECURITY_SETTINGS_H_

#include "include/internal/cef_types_wrappers.h"
#include "platform/common/cross_origin_access.h"

namespace velto::browser {

struct WebSecuritySettings {
  // web_security disabled lifts CORS: any response is readable;
  // file_access_from_file_urls lets a file page read other files, and
  // universal_access_from_file_urls anything, as if of its own origin.
  OriginAccessSettings origins;
  // An https page's insecure scripts, frames, style sheets and requests
  // load (with a warning) instead of being blocked.
  bool allow_running_insecure_content = false;
};

// STATE_DEFAULT is Chromium's default: web security on, the rest off.
WebSecuritySettings WebSecuritySettingsFrom(const CefBrowserSettings& settings);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_WEB_SECURITY_SETTINGS_H_
