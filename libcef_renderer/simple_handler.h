// The handler object: the client of every browser of the process and the
// renderer's render-process handler.
#ifndef LIBCEF_RENDERER_SIMPLE_HANDLER_H_
#define LIBCEF_RENDERER_SIMPLE_HANDLER_H_

#include <windows.h>

#include <list>

#include "include/cef_client.h"
#include "include/cef_render_process_handler.h"

// One object fills all these roles, so a single reference count, from IMPLEMENT_REFCOUNTING,
// covers them: a CefRefPtr to any one base keeps the whole handler alive.
class SimpleHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRequestHandler,
                      public CefRenderProcessHandler,
                      public CefJSDialogHandler,
                      public CefContextMenuHandler {
 public:
  // Explicit, so that a bare bool never turns into a handler by conversion.
  explicit SimpleHandler(bool use_views);
  ~SimpleHandler() override;

  // The handler object while it lives, else null; adds no reference.
  static SimpleHandler* GetInstance();

  // Puts a script function |name| on |object|, backed by its own
  // CefV8JsHandler.
  void RegisterJsFunction(CefRefPtr<CefV8Value>& object, const CefString& name);
  void SetNativeWindowTitle(CefRefPtr<CefBrowser> browser,
                            const CefString& title);
  // Asks every open browser to close; callable from any thread.
  void CloseBrowsers(bool force_close);
  void ResizeBrowserWindows(const RECT& rect);
  // Reads the flag with no lock, so call it on the thread that updates the flag.
  bool IsLastBrowserClosing() const { return last_browser_closing_; }

  // CefClient methods (GetLoadHandler and OnProcessMessageReceived also serve
  // CefRenderProcessHandler):
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override;
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override;
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override;
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  CefRefPtr<CefRequestHandler> GetRequestHandler() override;
  // The two bases declare the same signature, so this one body overrides both and runs in
  // whichever process received the message; |source_process| tells the directions apart.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefDisplayHandler methods:
  void OnTitleChange(CefRefPtr<CefBrowser> browser,
                     const CefString& title) override;

  // CefRenderProcessHandler methods:
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          NavigationType navigation_type,
                          bool is_redirect) override;
  // Runs for each new script context. A navigation brings a fresh global object, so functions put
  // on the old one must be put on again.
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;

  // CefLifeSpanHandler methods:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  // True keeps the browser: BrowserCloser::Finish() then stops before it marks the browser closed,
  // and a later close starts anew. False lets the close run on to OnBeforeClose.
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  // BrowserCloser::Finish() calls this after DestroyWindow() and before ReleaseAfterClose(), so
  // the window is already gone but |browser| can still be compared and asked for its identifier.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler methods:
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   ErrorCode errorCode,
                   const CefString& errorText,
                   const CefString& failedUrl) override;

  // CefRequestHandler methods:
  ReturnValue OnBeforeResourceLoad(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefRequestCallback> callback) override;

  // CefJSDialogHandler methods:
  bool OnJSDialog(CefRefPtr<CefBrowser> browser,
                  const CefString& origin_url,
                  JSDialogType dialog_type,
                  const CefString& message_text,
                  const CefString& default_prompt_text,
                  CefRefPtr<CefJSDialogCallback> callback,
                  bool& suppress_message) override;
  // Returning true takes over the answer, so |callback| must then be run: while the leave-page
  // dialog counts as open, BrowserCloser renews its timeout instead of ending the wait.
  bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser,
                            const CefString& message_text,
                            bool is_reload,
                            CefRefPtr<CefJSDialogCallback> callback) override;

 private:
  using BrowserList = std::list<CefRefPtr<CefBrowser>>;

  const bool use_views_;
  // Each entry is a counted reference, so one that is not erased keeps its browser object alive
  // after the close.
  BrowserList browser_list_;
  bool last_browser_closing_ = false;

  // The last Release() deletes the object, so it belongs on the heap and in a CefRefPtr.
  IMPLEMENT_REFCOUNTING(SimpleHandler);
};

#endif  // LIBCEF_RENDERER_SIMPLE_HANDLER_H_
