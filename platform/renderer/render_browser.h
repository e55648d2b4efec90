// A browser as a renderer process sees it: no host, its frames, and a way to
// message the browser process.
#ifndef PLATFORM_RENDERER_RENDER_BROWSER_H_
#define PLATFORM_RENDERER_RENDER_BROWSER_H_

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "platform/renderer/render_frame.h"

namespace velto::renderer {

class RenderBrowser : public CefBrowser {
 public:
  RenderBrowser(int id, std::u16string url, bool is_popup);

  // The browser has gone from the browser process.
  void Detach();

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

 private:
  const int id_;
  const bool is_popup_;
  bool detached_ = false;
  CefRefPtr<RenderFrame> main_frame_;

  IMPLEMENT_REFCOUNTING(RenderBrowser);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_RENDER_BROWSER_H_
