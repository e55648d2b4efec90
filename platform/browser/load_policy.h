// Whether a document may have the browser load a URL at all, before any
// handler or network hears of it: the local-file rule (a page of the web
// loads and reads no file: URL; a file page loads files but reads none by
// XMLHttpRequest, unless the file-access settings say otherwise) and the
// mixed-content rule (an https page's insecure scripts, frames, style
// sheets and requests are blocked, its insecure images load with a
// warning; loopback counts as secure).
#ifndef PLATFORM_BROWSER_LOAD_POLICY_H_
#define PLATFORM_BROWSER_LOAD_POLICY_H_

#include <string>

#include "include/internal/cef_types.h"
#include "platform/browser/web_security_settings.h"
#include "platform/common/fetch.h"
#include "platform/common/origin.h"

namespace velto::browser {

struct LoadPolicyRequest {
  std::string url;
  cef_resource_type_t type = RT_SUB_RESOURCE;
  RequestMode mode = RequestMode::kNoCors;
  // The asking document's origin and URL; null for the browser's own load,
  // which no rule here limits.
  const Origin* initiator = nullptr;
  std::string initiator_url;
  // The top frame's document, whose https the whole page shares.
  const Origin* top_frame_origin = nullptr;
  std::string top_frame_url;
  WebSecuritySettings settings;
};

struct LoadPolicyAnswer {
  // 0 when the load may go; else the net error it fails with: ERR_ABORTED
  // (blocked before it started, as Chromium blocks it, so a frame keeps
  // its document), or ERR_FAILED for a CORS refusal.
  int error = 0;
  std::string console_error;
  // For a load that goes, what the console warns of.
  std::string console_warning;
};

LoadPolicyAnswer CheckLoadPolicy(const LoadPolicyRequest& request);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_LOAD_POLICY_H_
