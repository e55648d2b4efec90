#include "platform/browser/browser_frame.h"

#include <utility>

#include "include/cef_browser.h"
#include "include/cef_v8.h"

namespace velto::browser {

BrowserFrame::BrowserFrame(CefBrowser* browser,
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

// Loading through the renderer comes with documents; until then the frame
// only remembers where it was sent.
void BrowserFrame::LoadURL(const CefString& url) {
  if (browser_ && !url.empty())
    url_ = url.ToString16();
}

void BrowserFrame::LoadString(const CefString& string_val,
                              const CefString& url) {
  if (browser_ && !string_val.empty() && !url.empty())
    url_ = url.ToString16();
}

void BrowserFrame::ExecuteJavaScript(const CefString& /*code*/,
                                     const CefString& /*script_url*/,
                                     int /*start_line*/) {}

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
  return nullptr;
}

CefString BrowserFrame::GetURL() {
  return url_;
}

CefRefPtr<CefBrowser> BrowserFrame::GetBrowser() {
  return browser_;
}

CefRefPtr<CefV8Context> BrowserFrame::GetV8Context() {
  return nullptr;
}

}  // namespace velto::browser
