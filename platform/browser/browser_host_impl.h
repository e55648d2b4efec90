// A browser of the browser process: it is both the CefBrowser and its
// CefBrowserHost, owns its window and its renderer, and runs its closing.
#ifndef PLATFORM_BROWSER_BROWSER_HOST_IMPL_H_
#define PLATFORM_BROWSER_BROWSER_HOST_IMPL_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "platform/browser/browser_frame.h"
#include "platform/browser/navigation_history.h"
#include "platform/browser/navigation_redirects.h"
#include "platform/browser/renderer_host.h"
#include "platform/common/control_codec.h"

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
  void OnRendererMessage(ipc::Message& message);
  void OnControlMessage(const ipc::Message& message);
  void OnRequest(const ipc::Message& message);
  void OnFrameCommitted(const control::FrameCommit& commit);
  // Goes |offset| entries through the history; 0 reloads.
  void GoHistory(int offset);
  void ShowTitle(const std::u16string& title);
  void OnLoadStart(const control::LoadStart& start);
  void OnLoadEnd(const control::LoadEnd& end);
  void OnLoadError(const control::LoadError& error);
  void OnConsoleMessage(const control::Console& console);
  void OpenPopup(int64 opener_frame_id, const std::u16string& url);
  // The renderer answered whether its page may be left for closing.
  void OnBeforeUnloadAnswered(bool proceed);
  // Ends close attempt |attempt| without the page's answer if the page
  // gives none in time.
  void WatchUnload(int attempt);
  void NotifyLoadingState(bool loading);
  CefRefPtr<BrowserFrame> FrameFor(int64 id);
  void OnRendererGone(int exit_code);
  // Starts a renderer for this browser; with |load| it loads the browser's
  // URL at once.
  void LaunchRenderer(bool load);
  // The window goes, then OnBeforeClose, then the renderer.
  void FinishClose();

  const int id_;
  HWND hwnd_;
  CefRefPtr<CefClient> client_;
  std::u16string url_;
  CefBrowserSettings settings_;
  const bool is_popup_;
  CefRefPtr<BrowserFrame> main_frame_;
  std::map<int64, CefRefPtr<BrowserFrame>> frames_;
  NavigationHistory history_;
  NavigationRedirects redirects_;
  std::unique_ptr<RendererHost> renderer_;
  // The renderer died; the next navigation starts another.
  bool renderer_gone_ = false;
  bool closing_ = false;
  // Closing waits for the page's leave-page handler.
  bool awaiting_unload_ = false;
  // The close attempt being waited for, and whether the page is showing its
  // leave-page dialog meanwhile.
  int unload_attempt_ = 0;
  bool unload_dialog_open_ = false;
  bool closed_ = false;

  IMPLEMENT_REFCOUNTING(BrowserHostImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_BROWSER_HOST_IMPL_H_
