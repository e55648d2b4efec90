#include "libcef_renderer/simple_handler.h"

#include <windows.h>

#include <string>

#include "include/cef_app.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_window.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

SimpleHandler* g_instance = nullptr;

}  // namespace

SimpleHandler::SimpleHandler(bool use_views) : use_views_(use_views) {
  g_instance = this;
}

SimpleHandler::~SimpleHandler() {
  g_instance = nullptr;
}

// static
SimpleHandler* SimpleHandler::GetInstance() {
  return g_instance;
}

CefRefPtr<CefContextMenuHandler> SimpleHandler::GetContextMenuHandler() {
  return this;
}

CefRefPtr<CefDisplayHandler> SimpleHandler::GetDisplayHandler() {
  return this;
}

CefRefPtr<CefJSDialogHandler> SimpleHandler::GetJSDialogHandler() {
  return this;
}

CefRefPtr<CefLifeSpanHandler> SimpleHandler::GetLifeSpanHandler() {
  return this;
}

CefRefPtr<CefLoadHandler> SimpleHandler::GetLoadHandler() {
  return this;
}

CefRefPtr<CefRequestHandler> SimpleHandler::GetRequestHandler() {
  return this;
}

void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser,
                                  const CefString& title) {
  if (use_views_) {
    CefRefPtr<CefBrowserView> browser_view =
        CefBrowserView::GetForBrowser(browser);
    if (browser_view) {
      CefRefPtr<CefWindow> window = browser_view->GetWindow();
      if (window)
        window->SetTitle(title);
    }
  } else {
    SetNativeWindowTitle(browser, title);
  }
}

void SimpleHandler::SetNativeWindowTitle(CefRefPtr<CefBrowser> browser,
                                         const CefString& title) {
  const HWND hwnd = browser->GetHost()->GetWindowHandle();
  const std::wstring text = title.ToWString();
  SetWindowTextW(hwnd, text.c_str());
}

void SimpleHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  browser_list_.push_back(browser);
}

bool SimpleHandler::DoClose(CefRefPtr<CefBrowser> /*browser*/) {
  if (browser_list_.size() == 1)
    last_browser_closing_ = true;
  return false;
}

void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  for (auto it = browser_list_.begin(); it != browser_list_.end(); ++it) {
    if ((*it)->IsSame(browser)) {
      browser_list_.erase(it);
      break;
    }
  }
  if (browser_list_.empty())
    CefQuitMessageLoop();
}

void SimpleHandler::CloseBrowsers(bool force_close) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::Bind(&SimpleHandler::CloseBrowsers, this, force_close));
    return;
  }
  if (browser_list_.empty())
    return;
  // Walk a copy: a browser may leave the list while it is asked to close.
  const BrowserList browsers = browser_list_;
  for (const auto& browser : browsers)
    browser->GetHost()->CloseBrowser(force_close);
}

void SimpleHandler::ResizeBrowserWindows(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const BrowserList browsers = browser_list_;
  for (const auto& browser : browsers) {
    CefRefPtr<CefBrowserHost> host = browser->GetHost();
    if (host)
      MoveWindow(host->GetWindowHandle(), 0, 0, width, height, FALSE);
  }
}
