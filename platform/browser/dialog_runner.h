// Runs a page's script dialog or leave-page question through the client's
// script-dialog handler, or the platform's own dialog.
#ifndef PLATFORM_BROWSER_DIALOG_RUNNER_H_
#define PLATFORM_BROWSER_DIALOG_RUNNER_H_

#include <functional>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace velto::browser {

struct DialogRequest {
  // JSDIALOGTYPE_*, or a leave-page question when |before_unload|.
  cef_jsdialog_type_t type = JSDIALOGTYPE_ALERT;
  bool before_unload = false;
  bool is_reload = false;
  std::u16string message;
  std::u16string default_prompt;
  std::u16string origin_url;
};

// UI thread. |done| runs once, on the UI thread, possibly later.
void RunDialog(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefClient> client,
               const DialogRequest& request,
               std::function<void(bool success, std::u16string input)> done);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_DIALOG_RUNNER_H_
