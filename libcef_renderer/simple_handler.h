// The handler object: the client of every browser of the process and the
// renderer's render-process handler.
#ifndef LIBCEF_RENDERER_SIMPLE_HANDLER_H_
#define LIBCEF_RENDERER_SIMPLE_HANDLER_H_

#include <windows.h>

#include <list>

#include "include/cef_client.h"
#include "include/cef_render_process_handler.h"

class SimpleHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRequestHandler,
                      public CefRenderProcessHandler,
                      public CefJSDialogHandler,
                      public CefContextMenuHandler {
 public:
  explicit SimpleHandler(bool use_views);
  ~SimpleHandler() override;

  // The handler object while it lives, else null; adds no reference.
  static SimpleHandler* GetInstance();

  void SetNativeWindowTitle(CefRefPtr<CefBrowser> browser,
                            const CefString& title);
  // Asks every open browser to close; callable from any thread.
  void CloseBrowsers(bool force_close);
  void ResizeBrowserWindows(const RECT& rect);
  bool IsLastBrowserClosing() const { return last_browser_closing_; }

  // CefClient methods (GetLoadHandler also serves CefRenderProcessHandler):
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override;
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override;
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override;
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  CefRefPtr<CefRequestHandler> GetRequestHandler() override;

  // CefDisplayHandler methods:
  void OnTitleChange(CefRefPtr<CefBrowser> browser,
                     const CefString& title) override;

  // CefLifeSpanHandler methods:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

 private:
  using BrowserList = std::list<CefRefPtr<CefBrowser>>;

  const bool use_views_;
  BrowserList browser_list_;
  bool last_browser_closing_ = false;

  IMPLEMENT_REFCOUNTING(SimpleHandler);
};

#endif  // LIBCEF_RENDERER_SIMPLE_HANDLER_H_
