// The browser process's runtime between CefInitialize and CefShutdown: the UI
// and IO threads, the open browsers and the settings they were started with.
#ifndef PLATFORM_BROWSER_BROWSER_CONTEXT_H_
#define PLATFORM_BROWSER_BROWSER_CONTEXT_H_

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "platform/browser/cookies/cookie_jar.h"
#include "platform/browser/cors/preflight_cache.h"
#include "platform/browser/renderer_exit.h"
#include "platform/browser/storage/dom_storage.h"
#include "platform/common/task_loop.h"

namespace velto::browser {

class BrowserHostImpl;

class BrowserContext {
 public:
  // Called on the thread that becomes the UI thread.
  static void Initialize(const CefSettings& settings, CefRefPtr<CefApp> app);
  // Closes what is left, joins every thread and forgets the context.
  static void Shutdown();
  // Null outside Initialize..Shutdown.
  static BrowserContext* Get();

  BrowserContext(const BrowserContext&) = delete;
  BrowserContext& operator=(const BrowserContext&) = delete;
  ~BrowserContext();

  TaskLoop& ui_loop() { return *ui_loop_; }
  const std::shared_ptr<TaskLoop>& shared_ui_loop() { return ui_loop_; }
  CefRefPtr<CefApp> app() const { return app_; }
  const CefSettings& settings() const { return settings_; }
  // The one jar of every browser and request.
  const std::shared_ptr<CookieJar>& cookie_jar() const { return cookie_jar_; }
  // The preflight answers every browser's CORS requests share.
  const std::shared_ptr<cors::PreflightCache>& preflight_cache() const {
    return preflight_cache_;
  }
  // The one localStorage and sessionStorage of every browser.
  DomStorage& dom_storage() { return *dom_storage_; }

  // UI thread. Makes the window and the renderer now; OnAfterCreated follows
  // as a task.
  CefRefPtr<BrowserHostImpl> CreateBrowser(const CefWindowInfo& window_info,
                                           CefRefPtr<CefClient> client,
                                           const CefString& url,
                                           const CefBrowserSettings& settings,
                                           bool is_popup);
  CefRefPtr<BrowserHostImpl> FindBrowser(int id) const;
  std::vector<CefRefPtr<BrowserHostImpl>> Browsers() const;
  // Drops the context's reference once a browser has closed.
  void RemoveBrowser(int id);

  // UI thread. Every renderer started from now on, of any browser, reports
  // its end to |observer| as well, even one that ends in CefShutdown: for a
  // tool that must hear of each (velto-host), which the CEF API has no call
  // for.
  void SetRendererExitObserver(RendererExitObserver observer);
  const RendererExitObserver& renderer_exit_observer() const {
    return renderer_exit_observer_;
  }

 private:
  BrowserContext(const CefSettings& settings, CefRefPtr<CefApp> app);

  void Start();
  // Reads the jar's file under the cache path, when there is one, and
  // writes every change there from now on.
  void StartCookieFile();
  void OnTerminationSignal();
  // Linux's stand-in for a user's right click on the first open browser's
  // window.
  void OnRightClickSignal();
  // A user right-clicked |hwnd| at |x|,|y| of its client area: its browser
  // shows the page's menu, as OnRightClickSignal() does.
  void OnWindowContextMenuRequested(HWND hwnd, int x, int y);
  // A user asked |hwnd| to close: its browser closes by its own rules.
  void OnWindowCloseRequested(HWND hwnd);

  CefSettings settings_;
  CefRefPtr<CefApp> app_;
  std::shared_ptr<TaskLoop> ui_loop_;
  std::shared_ptr<TaskLoop> io_loop_;
  std::thread io_thread_;
  std::shared_ptr<CookieJar> cookie_jar_;
  std::shared_ptr<CookieFileWriter> cookie_writer_;
  std::shared_ptr<cors::PreflightCache> preflight_cache_;
  std::unique_ptr<DomStorage> dom_storage_;
  int termination_fd_ = -1;
  int right_click_fd_ = -1;
  std::map<int, CefRefPtr<BrowserHostImpl>> browsers_;
  int next_browser_id_ = 1;
  RendererExitObserver renderer_exit_observer_;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_BROWSER_CONTEXT_H_
