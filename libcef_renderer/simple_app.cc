/*
 * Connects CEF to the one SimpleHandler that the constructor makes. That object is handed out as
 * the render process handler and is also the client of the browser opened in OnContextInitialized,
 * so script set-up and browser events meet in it. The parent window given at construction decides
 * whether that browser is a child window or a top-level one.
 */
#include "libcef_renderer/simple_app.h"

#include <windows.h>

#include <string>

#include "include/cef_browser.h"
#include "include/cef_command_line.h"

namespace {

constexpr char kUrlSwitch[] = "url";
constexpr char kDefaultUrl[] = "about:blank";
constexpr char kWindowName[] = "veltoRenderer";

constexpr DWORD kChildWindowStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
constexpr DWORD kTopLevelWindowStyle =
    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

SimpleApp::SimpleApp(HWND parent_window)
    : parent_window_(parent_window), handler_(new SimpleHandler(false)) {}

void SimpleApp::ResizeBrowserWindows(const RECT& rect) {
  if (handler_)
    handler_->ResizeBrowserWindows(rect);
}

CefRefPtr<CefBrowserProcessHandler> SimpleApp::GetBrowserProcessHandler() {
  return this;
}

CefRefPtr<CefRenderProcessHandler> SimpleApp::GetRenderProcessHandler() {
  return handler_;
}

void SimpleApp::OnContextInitialized() {
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  CefBrowserSettings browser_settings;

  std::string url = command_line->GetSwitchValue(kUrlSwitch);
  // A missing switch and one without a value both read as empty.
  if (url.empty())
    url = kDefaultUrl;

  CefWindowInfo window_info;
  if (parent_window_) {
    // A failed read leaves the child window without a size.
    RECT rect = {};
    GetWindowRect(parent_window_, &rect);
    window_info.style = kChildWindowStyle;
    window_info.parent_window = parent_window_;
    // A child's position is relative to its parent, while GetWindowRect gives screen coordinates,
    // so only differences are used: left 100 and right 900 give a width of 800.
    window_info.x = 0;
    window_info.y = 0;
    window_info.width = rect.right - rect.left;
    window_info.height = rect.bottom - rect.top;
  } else {
    CefString(&window_info.window_name) = kWindowName;
    window_info.style = kTopLevelWindowStyle;
    window_info.parent_window = nullptr;
    window_info.x = CW_USEDEFAULT;
    window_info.y = CW_USEDEFAULT;
    window_info.width = CW_USEDEFAULT;
    window_info.height = CW_USEDEFAULT;
  }

  // The browser is not returned here; it reaches the handler through OnAfterCreated.
  CefBrowserHost::CreateBrowser(window_info, handler_, url, browser_settings,
                                nullptr);
}
