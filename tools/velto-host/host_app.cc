/*
 * Opens the host's window. The object is its own browser process handler, so CEF calls
 * OnContextInitialized on it when the context is ready, and the browser made there reports to the
 * shared client from then on.
 */
#include "tools/velto-host/host_app.h"

#include <windows.h>

#include <utility>

#include "include/cef_browser.h"

namespace velto::host {
namespace {

constexpr char kWindowTitle[] = "velto-host";
constexpr DWORD kWindowStyle =
    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

HostApp::HostApp(std::string url, CefRefPtr<HostClient> client)
    : url_(std::move(url)), client_(std::move(client)) {}

HostApp::~HostApp() = default;

CefRefPtr<CefBrowserProcessHandler> HostApp::GetBrowserProcessHandler() {
  return this;
}

void HostApp::OnContextInitialized() {
  CefWindowInfo window_info;
  CefString(&window_info.window_name) = kWindowTitle;
  window_info.style = kWindowStyle;
  window_info.parent_window = nullptr;
  window_info.x = CW_USEDEFAULT;
  window_info.y = CW_USEDEFAULT;
  window_info.width = CW_USEDEFAULT;
  window_info.height = CW_USEDEFAULT;
  // Success means only that creation has begun; the browser itself arrives in the client's
  // OnAfterCreated. On failure there may be no browser whose closing would end the message loop,
  // so EndRun has to.
  if (!CefBrowserHost::CreateBrowser(window_info, client_, url_,
                                     CefBrowserSettings(), nullptr)) {
    client_->EndRun(1, "the browser could not be created");
  }
}

}  // namespace velto::host
