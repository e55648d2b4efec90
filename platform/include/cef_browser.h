// A browser (its frames and history) and its host (its window and closing).
#ifndef PLATFORM_INCLUDE_CEF_BROWSER_H_
#define PLATFORM_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_request_context.h"

// Only declared, as CefBrowser names the host before its definition below. CefClient stays a
// declaration because cef_client.h includes this header, and including it back would make a cycle.
class CefBrowserHost;
class CefClient;

class CefBrowser : public virtual CefBase {
 public:
  // Empty in a renderer process.
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  // The key's type picks the overload: an int64 finds a frame by identifier, a CefString by name.
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
  // The caller names the process the message goes to; CefClient::OnProcessMessageReceived is told
  // the one it came from.
  virtual bool SendProcessMessage(CefProcessId target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

// CreateBrowser is static because no host exists yet. Its result cannot be the browser, which
// comes later, so code that needs one waits for OnAfterCreated.
class CefBrowserHost : public virtual CefBase {
 public:
  // Starts creating a browser; OnAfterCreated reports it later.
  static bool CreateBrowser(const CefWindowInfo& windowInfo,
                            CefRefPtr<CefClient> client,
                            const CefString& url,
                            const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);

  // Leads back to the browser whose GetHost gives this host.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Runs the page's leave-page handler first unless |force_close|.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual HWND GetWindowHandle() = 0;
  virtual HWND GetOpenerWindowHandle() = 0;
  // Calling anything on the result needs cef_client.h, since CefClient is incomplete here.
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  virtual void WasResized() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_BROWSER_H_
