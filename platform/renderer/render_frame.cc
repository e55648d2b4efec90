#include "platform/renderer/render_frame.h"

#include <utility>

#include "include/cef_browser.h"
#include "include/cef_v8.h"

namespace velto::renderer {

RenderFrame::RenderFrame(CefBrowser* browser,
                           int64 id,
                           bool is_main,
                           std::u16string url)
    : browser_(browser), id_(id), is_main_(is_main), url_(std::move(url)) {}

bool RenderFrame::IsValid() {
  return browser_ != nullptr;
}

void RenderFrame::ViewSource() {}

void RenderFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request)
    LoadURL(request->GetURL());
}

void RenderFrame::LoadURL(const CefString& url) {
  if (browser_ && !url.empty())
    url_ = url.ToString16();
}

void RenderFrame::LoadString(const CefString& string_val,
                              const CefString& url) {
  if (browser_ && !string_val.empty() && !url.empty())
    url_ = url.ToString16();
}

void RenderFrame::ExecuteJavaScript(const CefString& /*code*/,
                                     const CefString& /*script_url*/,
                                     int /*start_line*/) {}

bool RenderFrame::IsMain() {
  return is_main_;
}

bool RenderFrame::IsFocused() {
  return is_main_;
}

CefString RenderFrame::GetName() {
  return CefString();
}

int64 RenderFrame::GetIdentifier() {
  return id_;
}

CefRefPtr<CefFrame> RenderFrame::GetParent() {
  return nullptr;
}

CefString RenderFrame::GetURL() {
  return url_;
}

CefRefPtr<CefBrowser> RenderFrame::GetBrowser() {
  return browser_;
}

CefRefPtr<CefV8Context> RenderFrame::GetV8Context() {
  return nullptr;
}

}  // namespace velto::renderer
