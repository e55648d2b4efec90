// A browser of the browser process: it is both the CefBrowser and its
// CefBrowserHost, and owns its window, frames, history and renderer. What the
// renderer sends goes through its RendererMessageRouter, and its close
// through its BrowserCloser. It lives on the UI thread: only CloseBrowser,
// IsLoading, HasDocument and the getters of what never changes (its id,
// window, client, main frame) may be called from others.
#ifndef PLATFORM_BROWSER_BROWSER_HOST_IMPL_H_
#define PLATFORM_BROWSER_BROWSER_HOST_IMPL_H_

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "platform/browser/browser_closer.h"
#include "platform/browser/browser_frame.h"
#include "platform/browser/navigation_history.h"
#include "platform/browser/renderer_host.h"
#include "platform/browser/renderer_message_router.h"
#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"

namespace velto::browser {

class BrowserHostImpl : public CefBrowser, public CefBrowserHost {
 public:
  BrowserHostImpl(int id,
                  HWND hwnd,
                  CefRefPtr<CefClient> client,
                  const CefString& url,
                  const CefBrowserSettings& settings,
                  bool is_popup);

  // Starts the renderer and hands it the browser.
  void StartRenderer();
  // Tells the client the browser exists (OnAfterCreated).
  void NotifyCreated();
  // Ends the renderer and drops the window without asking anyone.
  void DestroyForShutdown();
  bool SendToRenderer(const ipc::Message& message);
  // Sends one of control_messages.h's messages to the renderer.
  template <typename Message>
  bool SendToRenderer(const Message& message) {
    return SendToRenderer(control::ToControl(id_, message));
  }
  // A user's right click at (x, y), choosing |choose| from the menu.
  void ShowContextMenu(int x, int y, int choose);
  // A navigation of the main frame as a user would start it (following a
  // link, submitting a form), which the CEF API has no call for.
  void Navigate(const CefString& url, cef_navigation_type_t type);
  // Asks the renderer to load |url| in frame |frame_id|; |history_index|
  // -1 makes a new history entry.
  void NavigateFrame(int64 frame_id,
                     const std::u16string& url,
                     cef_navigation_type_t type,
                     int history_index);

  // What the renderer reports, as the router decodes it.
  void OnFrameCommitted(const control::FrameCommit& commit);
  void OnLoadStart(const control::LoadStart& start);
  void OnLoadEnd(const control::LoadEnd& end);
  void OnLoadError(const control::LoadError& error);
  void OnConsoleMessage(const control::Console& console);
  void OpenPopup(int64 opener_frame_id, const std::u16string& url);
  void ShowTitle(const std::u16string& title);
  // Goes |offset| entries through the history; 0 reloads.
  void GoHistory(int offset);
  // The frame |id|, made known on first mention.
  CefRefPtr<BrowserFrame> FrameFor(int64 id);
  CefRefPtr<BrowserFrame> main_frame() const { return main_frame_; }
  const CefBrowserSettings& settings() const { return settings_; }
  // document.cookie of frame |frame_id|'s document, for the URL the browser
  // loaded there: "" for a frame it knows no such URL of.
  std::u16string DocumentCookies(int64 frame_id);
  void SetDocumentCookie(int64 frame_id, const std::u16string& line);
  // localStorage (type 0) or sessionStorage (1) of the frame's document,
  // for its renderer; by the document's committed origin.
  control::StorageOpened OpenStorage(int64 frame_id, int32_t type);

  // For the router and the closer.
  bool closed() const { return closed_; }
  bool renderer_running() const;
  std::weak_ptr<ipc::Channel> renderer_channel() const;
  // Ends the renderer now; |reason| is why, if it has not ended already.
  void TerminateRenderer(PlatformKill reason);
  RendererMessageRouter& message_router() { return router_; }
  BrowserCloser& closer() { return closer_; }
  // The steps of a close, in order: no more work is taken, the window goes,
  // then the renderer and the frames, and the context forgets the browser.
  void MarkClosed();
  void DestroyWindow();
  void ReleaseAfterClose();

  // CefBrowser methods:
  CefRefPtr<CefBrowserHost> GetHost() override;
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override;
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override;
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override;
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // CefBrowserHost methods:
  CefRefPtr<CefBrowser> GetBrowser() override;
  void CloseBrowser(bool force_close) override;
  void SetFocus(bool focus) override;
  HWND GetWindowHandle() override;
  HWND GetOpenerWindowHandle() override;
  CefRefPtr<CefClient> GetClient() override;
  CefRefPtr<CefRequestContext> GetRequestContext() override;
  void WasResized() override;

 private:
  void NotifyLoadingState(bool loading);
  // The renderer holding the page has gone, or is going.
  void ForgetDocument();
  void OnRendererGone(int exit_code);
  // Starts a renderer for this browser; with |load| it loads the browser's
  // URL at once.
  void LaunchRenderer(bool load);
  // How a script of |frame|'s document reaches the jar.
  CookieAccess ScriptCookieAccess(BrowserFrame& frame);

  const int id_;
  HWND hwnd_;
  CefRefPtr<CefClient> client_;
  std::u16string url_;
  CefBrowserSettings settings_;
  const bool is_popup_;
  RendererMessageRouter router_;
  BrowserCloser closer_;
  CefRefPtr<BrowserFrame> main_frame_;
  std::map<int64, CefRefPtr<BrowserFrame>> frames_;
  NavigationHistory history_;
  std::unique_ptr<RendererHost> renderer_;
  // The renderer died; the next navigation starts another.
  bool renderer_gone_ = false;
  // The main frame is between its load's start and its end or error.
  std::atomic<bool> loading_{false};
  // The main frame has committed a document that its renderer still holds.
  std::atomic<bool> has_document_{false};
  bool closed_ = false;

  IMPLEMENT_REFCOUNTING(BrowserHostImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_BROWSER_HOST_IMPL_H_
