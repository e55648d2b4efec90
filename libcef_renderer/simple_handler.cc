/*
 * Serves as both browser client and render process handler. On the browser side it tracks open
 * browsers: OnAfterCreated adds one, OnBeforeClose removes it and quits the message loop once none
 * is left, and closing and resizing work from copies of that list. On the renderer side
 * OnContextCreated installs the script functions. The load callbacks add a language header to
 * requests and show an error page for failed loads. The getters return this object, so CEF
 * delivers those events here.
 */
#include "libcef_renderer/simple_handler.h"

#include <windows.h>

#include <string>
#include <utility>

#include "include/cef_app.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_window.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

// A plain pointer that holds no reference, so it doesn't keep the handler alive.
SimpleHandler* g_instance = nullptr;

// The script API, in the order it is installed on every window.
constexpr char kAcceptLanguageName[] = "Accept-Language";
constexpr char kAcceptLanguageValue[] =
    "zh-CN,zh;q=0.9,zh-TW;q=0.8,en-US,en;q=0.7";

constexpr char kErrorPageStart[] =
    "<html><body bgcolor=\"white\"><h2>Failed to load URL ";
constexpr char kErrorPageWithError[] = " with error ";
constexpr char kErrorPageCodeStart[] = " (";
constexpr char kErrorPageEnd[] = ").</h2></body></html>";

// The page shows outside text exactly as it is, never as markup.
std::string EscapeForHtml(const std::string& text) {
  // One pass over the source, so the ampersands it writes are not escaped again: a&<b becomes
  // a&amp;&lt;b. Bytes of multi-byte UTF-8 characters never equal one of the five cases and pass
  // through unchanged.
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
        break;
    }
  }
  return escaped;
}

// Each name is both the property scripts see and the string at index 0 of the message, so changing
// one changes what the browser process receives.
constexpr const char* kJsFunctionNames[] = {
    "isCefStyle", "isTXRBBrowser", "getLiveStatus",  "isLineConnected",
    "supportPK",  "getToken",      "switchLineCode", "setLineAutoDisconnect",
};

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

bool SimpleHandler::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> /*browser*/,
    CefProcessId /*source_process*/,
    CefRefPtr<CefProcessMessage> /*message*/) {
  // False tells CEF that the message was not handled here.
  return false;
}

bool SimpleHandler::OnBeforeNavigation(CefRefPtr<CefBrowser> /*browser*/,
                                       CefRefPtr<CefFrame> /*frame*/,
                                       CefRefPtr<CefRequest> /*request*/,
                                       NavigationType navigation_type,
                                       bool /*is_redirect*/) {
  // True cancels a navigation, so going back or forward through the history is refused and other
  // kinds proceed.
  return navigation_type == NAVIGATION_BACK_FORWARD;
}

void SimpleHandler::OnContextCreated(CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefFrame> /*frame*/,
                                     CefRefPtr<CefV8Context> context) {
  // Each new context has a global object of its own, so the functions must be installed again for
  // every frame and every reload.
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  for (const char* name : kJsFunctionNames)
    RegisterJsFunction(global, name);
}

void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser,
                                  const CefString& title) {
  if (use_views_) {
    CefRefPtr<CefBrowserView> browser_view =
        CefBrowserView::GetForBrowser(browser);
    // A browser may have no view, and a view may not be in a window; the title is then dropped.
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
  // This reference is held until OnBeforeClose takes the browser out.
  browser_list_.push_back(browser);
}

bool SimpleHandler::DoClose(CefRefPtr<CefBrowser> /*browser*/) {
  // The closing browser is still in the list here, since only OnBeforeClose removes it; a size of
  // 1 therefore means it is the last one. With two open, the flag stays as it is.
  if (browser_list_.size() == 1)
    last_browser_closing_ = true;
  // False lets CEF carry on with its normal close.
  return false;
}

void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  for (auto it = browser_list_.begin(); it != browser_list_.end(); ++it) {
    // CEF may wrap the same browser in different objects, so identity is asked of the browser and
    // pointers are not compared.
    if ((*it)->IsSame(browser)) {
      browser_list_.erase(it);
      // Erasing invalidates the iterator, so the loop must stop here.
      break;
    }
  }
  if (browser_list_.empty())
    CefQuitMessageLoop();
}

void SimpleHandler::CloseBrowsers(bool force_close) {
  // On another thread the call posts itself to the UI thread and returns before anything is
  // closed. The bound task holds a reference, so the handler outlives the wait.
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
  // Only the size of the rectangle counts: left 10 and right 810 give 800, and the window is
  // placed at 0,0 whatever the origin.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const BrowserList browsers = browser_list_;
  for (const auto& browser : browsers) {
    CefRefPtr<CefBrowserHost> host = browser->GetHost();
    if (host)
      MoveWindow(host->GetWindowHandle(), 0, 0, width, height, FALSE);
  }
}

void SimpleHandler::OnLoadError(CefRefPtr<CefBrowser> /*browser*/,
                                CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode,
                                const CefString& errorText,
                                const CefString& failedUrl) {
  // A load that was stopped or replaced by another reports ERR_ABORTED; an error page would cover
  // what the user went on to.
  if (errorCode == ERR_ABORTED)
    return;
  std::string page = kErrorPageStart;
  page += EscapeForHtml(failedUrl.ToString());
  page += kErrorPageWithError;
  page += EscapeForHtml(errorText.ToString());
  page += kErrorPageCodeStart;
  // The code needs no escaping, as it is only digits and a sign: an unresolved host ends the
  // heading with "ERR_NAME_NOT_RESOLVED (-105).".
  page += std::to_string(errorCode);
  page += kErrorPageEnd;
  // The address is passed unescaped because it is used as the page's URL, not as markup.
  frame->LoadString(page, failedUrl);
}

CefRequestHandler::ReturnValue SimpleHandler::OnBeforeResourceLoad(
    CefRefPtr<CefBrowser> /*browser*/,
    CefRefPtr<CefFrame> /*frame*/,
    CefRefPtr<CefRequest> request,
    CefRefPtr<CefRequestCallback> /*callback*/) {
  if (request) {
    CefRequest::HeaderMap headers;
    // SetHeaderMap replaces the whole map, so the existing headers are read first and written back
    // with the new one.
    request->GetHeaderMap(headers);
    // HeaderMap is a multimap: insert leaves present entries alone, even one of the same name, and
    // adds this one beside them.
    headers.insert(std::make_pair(kAcceptLanguageName, kAcceptLanguageValue));
    request->SetHeaderMap(headers);
  }
  return RV_CONTINUE;
}

bool SimpleHandler::OnJSDialog(CefRefPtr<CefBrowser> /*browser*/,
                               const CefString& /*origin_url*/,
                               JSDialogType /*dialog_type*/,
                               const CefString& /*message_text*/,
                               const CefString& /*default_prompt_text*/,
                               CefRefPtr<CefJSDialogCallback> /*callback*/,
                               bool& suppress_message) {
  suppress_message = false;
  // False with suppress_message unset makes CEF show its own dialog.
  return false;
}

bool SimpleHandler::OnBeforeUnloadDialog(
    CefRefPtr<CefBrowser> /*browser*/,
    const CefString& /*message_text*/,
    bool /*is_reload*/,
    CefRefPtr<CefJSDialogCallback> callback) {
  // Without a callback there is nothing to answer through, so CEF's default handling is left to
  // run.
  if (!callback)
    return false;
  // Leaving is never held up by a page.
  callback->Continue(true, CefString());
  // True tells CEF that the question has been answered, so it shows no dialog.
  return true;
}
