// alert, confirm and prompt: what the page asks of the user.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_DIALOGS_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_DIALOGS_H_

#include "include/cef_v8.h"
#include "platform/renderer/page_host.h"

namespace velto::renderer {

class WindowCore;

class WindowDialogs {
 public:
  explicit WindowDialogs(WindowCore* core);
  WindowDialogs(const WindowDialogs&) = delete;
  WindowDialogs& operator=(const WindowDialogs&) = delete;

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);

 private:
  // The dialog's answer, after it has blocked the render thread.
  DialogResult Run(cef_jsdialog_type_t type, const CefV8ValueList& arguments);

  WindowCore* const core_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_DIALOGS_H_
