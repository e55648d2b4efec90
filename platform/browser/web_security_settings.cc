/*
 * Reduces CEF's three-way states to booleans so that STATE_DEFAULT lands on the strict side: web
 * security yields only to an explicit STATE_DISABLED, and each loosening switch needs an explicit
 * STATE_ENABLED.
 */
#include "platform/browser/web_security_settings.h"

namespace velto::browser {

WebSecuritySettings WebSecuritySettingsFrom(
    const CefBrowserSettings& settings) {
  WebSecuritySettings security;
  security.origins.web_security = settings.web_security != STATE_DISABLED;
  security.origins.file_access_from_file_urls =
      settings.file_access_from_file_urls == STATE_ENABLED;
  security.origins.universal_access_from_file_urls =
      settings.universal_access_from_file_urls == STATE_ENABLED;
  security.allow_running_insecure_content =
      settings.allow_running_insecure_content == STATE_ENABLED;
  return security;
}

}  // namespace velto::browser
