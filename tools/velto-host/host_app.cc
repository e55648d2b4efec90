#include "tools/velto-host/host_app.h"

#include <windows.h>

#include <utility>

#include "include/cef_browser.h"
#include "platform/browser/browser_context.h"

namespace velto::host {
namespace {

constexpr char kWindowTitle[] = "velto-host";
constexpr DWORD kWindowStyle =
    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

HostApp::HostApp(std::string url,
                 const CefBrowserSettings& settings,
                 CefRefPtr<HostClient> client)
    : url_(std::move(url)), settings_(settings), client_(std::move(client)) {}

HostApp::~HostApp() = default;

CefRefPtr<CefBrowserProcessHandler> HostApp::GetBrowserProcessHandler() {
  return this;
}

void HostApp::OnContextInitialized() {
  // How each renderer ended has no call in the CEF API: the platform's
  // browser context tells it, from before the first one starts.
  if (browser::BrowserContext* context = browser::BrowserContext::Get()) {
    context->SetRendererExitObserver(
        [client = client_](const browser::RendererExit& exit) {
          client->OnRendererExit(exit);
        });
  }
  CefWindowInfo window_info;
  CefString(&window_info.window_name) = kWindowTitle;
  window_info.style = kWindowStyle;
  window_info.parent_window = nullptr;
  window_info.x = CW_USEDEFAULT;
  window_info.y = CW_USEDEFAULT;
  window_info.width = CW_USEDEFAULT;
  window_info.height = CW_USEDEFAULT;
  if (!CefBrowserHost::CreateBrowser(window_info, client_, url_, settings_,
                                     nullptr)) {
    client_->EndRun(1, "the browser could not be created");
  }
}

}  // namespace velto::host
