#include "platform/renderer/render_browser.h"

#include <utility>

#include "platform/common/values_impl.h"
#include "platform/renderer/render_process.h"

namespace velto::renderer {

RenderBrowser::RenderBrowser(int id, std::u16string url, bool is_popup)
    : id_(id),
      is_popup_(is_popup),
      main_frame_(new RenderFrame(this,
                                  static_cast<int64>(id) << 32,
                                  true,
                                  std::move(url))) {}

void RenderBrowser::Detach() {
  detached_ = true;
  main_frame_->Detach();
}

CefRefPtr<CefBrowserHost> RenderBrowser::GetHost() {
  return nullptr;
}

bool RenderBrowser::CanGoBack() {
  return false;
}

void RenderBrowser::GoBack() {}

bool RenderBrowser::CanGoForward() {
  return false;
}

void RenderBrowser::GoForward() {}

bool RenderBrowser::IsLoading() {
  return false;
}

void RenderBrowser::Reload() {}

void RenderBrowser::ReloadIgnoreCache() {}

void RenderBrowser::StopLoad() {}

int RenderBrowser::GetIdentifier() {
  return id_;
}

bool RenderBrowser::IsSame(CefRefPtr<CefBrowser> that) {
  return that && that->GetIdentifier() == id_;
}

bool RenderBrowser::IsPopup() {
  return is_popup_;
}

bool RenderBrowser::HasDocument() {
  return false;
}

CefRefPtr<CefFrame> RenderBrowser::GetMainFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> RenderBrowser::GetFocusedFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> RenderBrowser::GetFrame(int64 identifier) {
  return identifier == main_frame_->GetIdentifier() ? main_frame_ : nullptr;
}

CefRefPtr<CefFrame> RenderBrowser::GetFrame(const CefString& name) {
  return name.empty() ? main_frame_ : nullptr;
}

size_t RenderBrowser::GetFrameCount() {
  return 1;
}

void RenderBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers = {main_frame_->GetIdentifier()};
}

void RenderBrowser::GetFrameNames(std::vector<CefString>& names) {
  names = {CefString()};
}

bool RenderBrowser::SendProcessMessage(CefProcessId target_process,
                                       CefRefPtr<CefProcessMessage> message) {
  RenderProcess* process = RenderProcess::Get();
  if (target_process != PID_BROWSER || !message || detached_ || !process)
    return false;
  auto* impl = dynamic_cast<ProcessMessageImpl*>(message.get());
  if (!impl)
    return false;
  return process->Send(impl->ToWire(id_));
}

}  // namespace velto::renderer
