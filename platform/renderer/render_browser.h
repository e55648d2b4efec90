// A browser as a renderer process sees it: no host, its frames, and a way to
// message the browser process.
#ifndef PLATFORM_RENDERER_RENDER_BROWSER_H_
#define PLATFORM_RENDERER_RENDER_BROWSER_H_

#include <map>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "platform/renderer/render_frame.h"

namespace velto::renderer {

class RenderBrowser : public CefBrowser {
 public:
  // |script_enabled|: CefBrowserSettings.javascript, as the browser sent it.
  RenderBrowser(int id, bool is_popup, bool script_enabled);

  bool script_enabled() const { return script_enabled_; }

  CefRefPtr<RenderFrame> main_frame() const { return main_frame_; }
  CefRefPtr<RenderFrame> FindFrame(int64 id) const;
  // A new frame inside |parent|'s document.
  CefRefPtr<RenderFrame> CreateChildFrame(RenderFrame* parent,
                                          const std::u16string& name);
  // The frame's document has gone with its parent's.
  void ForgetFrame(int64 id);
  // The browser has gone: every document is released.
  void Detach();
  bool detached() const { return detached_; }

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
  // Why a process message did not go, on the console of the frame whose
  // script sent it (else the main frame's).
  void TellSendingFrame(const std::u16string& error);

  const int id_;
  const bool is_popup_;
  const bool script_enabled_;
  bool detached_ = false;
  int next_frame_number_ = 1;
  CefRefPtr<RenderFrame> main_frame_;
  std::map<int64, CefRefPtr<RenderFrame>> frames_;

  IMPLEMENT_REFCOUNTING(RenderBrowser);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_RENDER_BROWSER_H_
