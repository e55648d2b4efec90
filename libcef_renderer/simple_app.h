// The application object: owns the process's handler object and opens the
// first browser once CEF's context is ready.
#ifndef LIBCEF_RENDERER_SIMPLE_APP_H_
#define LIBCEF_RENDERER_SIMPLE_APP_H_

#include <windows.h>

#include "include/cef_app.h"
#include "libcef_renderer/simple_handler.h"

class SimpleApp : public CefApp, public CefBrowserProcessHandler {
 public:
  explicit SimpleApp(HWND parent_window);

  void ResizeBrowserWindows(const RECT& rect);

  // CefApp methods:
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override;
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

  // CefBrowserProcessHandler methods:
  void OnContextInitialized() override;

 private:
  HWND parent_window_;
  CefRefPtr<SimpleHandler> handler_;

  IMPLEMENT_REFCOUNTING(SimpleApp);
};

#endif  // LIBCEF_RENDERER_SIMPLE_APP_H_
