/*
 * Represents one frame whose document lives in the renderer. Loads and scripts are passed on
 * through the owning BrowserHostImpl, while the id, the URL and the main flag are answered from
 * what is stored here. The browser sets the URL when a commit arrives and calls Detach() when the
 * frame goes. A client may hold the frame longer than that; calls that need the browser then do
 * nothing or return null.
 */
#include "platform/browser/browser_frame.h"

#include <utility>

#include "include/cef_browser.h"
#include "include/cef_v8.h"
#include "platform/browser/browser_host_impl.h"

namespace velto::browser {

BrowserFrame::BrowserFrame(BrowserHostImpl* browser,
                           int64 id,
                           bool is_main,
                           std::u16string url)
    : browser_(browser), id_(id), is_main_(is_main), url_(std::move(url)) {}

bool BrowserFrame::IsValid() {
  return browser_ != nullptr;
}

void BrowserFrame::ViewSource() {}

void BrowserFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request)
    LoadURL(request->GetURL());
}

// Documents live in the renderer; the browser process only asks for them.
void BrowserFrame::LoadURL(const CefString& url) {
  // -1 says that the load is not aimed at an existing history entry.
  if (browser_ && !url.empty())
    browser_->NavigateFrame(id_, url.ToString16(), NAVIGATION_OTHER, -1);
}

void BrowserFrame::LoadString(const CefString& string_val,
                              const CefString& url) {
  if (!browser_ || string_val.empty() || url.empty())
    return;
  // Recorded before the message goes out, so that the commit it leads to finds its URL already
  // expected.
  document_.Expect(url.ToString16());
  browser_->SendToRenderer(
      control::FrameLoadString{.frame_id = static_cast<int32_t>(id_),
                               .html = string_val.ToString16(),
                               .url = url.ToString16()});
}

void BrowserFrame::ExecuteJavaScript(const CefString& code,
                                     const CefString& script_url,
                                     int start_line) {
  if (browser_)
    browser_->SendToRenderer(
        control::FrameExecute{.frame_id = static_cast<int32_t>(id_),
                              .code = code.ToString16(),
                              .script_url = script_url.ToString16(),
                              .start_line = start_line});
}

bool BrowserFrame::IsMain() {
  return is_main_;
}

bool BrowserFrame::IsFocused() {
  return is_main_;
}

CefString BrowserFrame::GetName() {
  return CefString();
}

int64 BrowserFrame::GetIdentifier() {
  return id_;
}

CefRefPtr<CefFrame> BrowserFrame::GetParent() {
  return is_main_ || !browser_ ? nullptr : browser_->GetMainFrame();
}

// The URL of the last commit, not of a load still under way. A sub-frame the browser has just
// learned of has an empty one.
CefString BrowserFrame::GetURL() {
  return url_;
}

CefRefPtr<CefBrowser> BrowserFrame::GetBrowser() {
  // After Detach() the cast is of a null pointer and gives null.
  return static_cast<CefBrowser*>(browser_);
}

CefRefPtr<CefV8Context> BrowserFrame::GetV8Context() {
  return nullptr;
}

}  // namespace velto::browser
