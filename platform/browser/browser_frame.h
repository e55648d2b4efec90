// A frame of a browser as the browser process knows it.
#ifndef PLATFORM_BROWSER_BROWSER_FRAME_H_
#define PLATFORM_BROWSER_BROWSER_FRAME_H_

#include <string>

#include "include/cef_frame.h"
#include "platform/browser/committed_document.h"

namespace velto::browser {

class BrowserHostImpl;

class BrowserFrame : public CefFrame {
 public:
  // |browser| is not owned: the browser detaches its frames when it closes.
  BrowserFrame(BrowserHostImpl* browser,
               int64 id,
               bool is_main,
               std::u16string url);

  void Detach() { browser_ = nullptr; }
  void set_url(std::u16string url) { url_ = std::move(url); }
  // What the browser can vouch for of the frame's document.
  CommittedDocument& document() { return document_; }

  // CefFrame methods:
  bool IsValid() override;
  void ViewSource() override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;

 private:
  BrowserHostImpl* browser_;
  const int64 id_;
  const bool is_main_;
  std::u16string url_;
  CommittedDocument document_;

  IMPLEMENT_REFCOUNTING(BrowserFrame);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_BROWSER_FRAME_H_
