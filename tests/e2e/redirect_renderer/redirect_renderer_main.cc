// The executable's renderer, except that its render-process handler also
// cancels every redirect to a URL with "blocked" in it, as a client's own
// handler may; the executable's never cancels a redirect. velto-host runs
// it with --renderer=.
#include <windows.h>

#include <string>

#include "include/cef_app.h"
#include "libcef_renderer/simple_app.h"

namespace {

// Matched with case and anywhere in the URL, query included.
constexpr char kBlockedMark[] = "blocked";

// Wraps another handler and passes on each callback it overrides. One that is not overridden here
// gets CefRenderProcessHandler's default and never reaches |inner_|, so a callback newly used by
// the wrapped handler needs a forward here too. |inner_| must not be null.
class RedirectBlockingHandler : public CefRenderProcessHandler {
 public:
  explicit RedirectBlockingHandler(CefRefPtr<CefRenderProcessHandler> inner)
      : inner_(std::move(inner)) {}

  // CefRenderProcessHandler methods:
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    inner_->OnRenderThreadCreated(extra_info);
  }
  void OnWebKitInitialized() override { inner_->OnWebKitInitialized(); }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override {
    inner_->OnBrowserCreated(browser);
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    inner_->OnBrowserDestroyed(browser);
  }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override {
    // Hands out the wrapped handler's own object, so load events do not pass through this class.
    return inner_->GetLoadHandler();
  }
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          NavigationType navigation_type,
                          bool is_redirect) override {
    // Returning true cancels the navigation, and the wrapped handler is not told of it. A direct
    // navigation to the same URL is no redirect and goes on to |inner_|.
    if (is_redirect &&
        request->GetURL().ToString().find(kBlockedMark) != std::string::npos)
      return true;
    return inner_->OnBeforeNavigation(browser, frame, request, navigation_type,
                                      is_redirect);
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    inner_->OnContextCreated(browser, frame, context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    inner_->OnContextReleased(browser, frame, context);
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // The result goes back unchanged, since it tells the caller whether the message was handled.
    return inner_->OnProcessMessageReceived(browser, source_process, message);
  }

 private:
  CefRefPtr<CefRenderProcessHandler> inner_;

  IMPLEMENT_REFCOUNTING(RedirectBlockingHandler);
};

class RedirectBlockingApp : public CefApp {
 public:
  // The temporary CefRefPtr owns the SimpleApp while it is asked for its handler, then lets go;
  // the wrapper's reference keeps that handler alive afterwards.
  RedirectBlockingApp()
      : handler_(new RedirectBlockingHandler(
            CefRefPtr<SimpleApp>(new SimpleApp(nullptr))
                ->GetRenderProcessHandler())) {}

  // CefApp methods:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    // The same object each time, so there is one wrapper per process.
    return handler_;
  }

 private:
  CefRefPtr<CefRenderProcessHandler> handler_;

  IMPLEMENT_REFCOUNTING(RedirectBlockingApp);
};

}  // namespace

int APIENTRY wWinMain(HINSTANCE instance,
                      HINSTANCE /*previous*/,
                      LPWSTR /*command_line*/,
                      int /*show*/) {
  CefMainArgs main_args(instance);
  CefRefPtr<CefApp> app(new RedirectBlockingApp());
  // Runs the renderer's work and returns its exit code when that ends, which becomes the exit code
  // of this process.
  return CefExecuteProcess(main_args, app, nullptr);
}
