// Address, title, tooltip, status and console notifications of a browser.
#ifndef PLATFORM_INCLUDE_CEF_DISPLAY_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_DISPLAY_HANDLER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"

class CefDisplayHandler : public virtual CefBase {
 public:
  virtual void OnAddressChange(CefRefPtr<CefBrowser> /*browser*/,
                               CefRefPtr<CefFrame> /*frame*/,
                               const CefString& /*url*/) {}
  virtual void OnTitleChange(CefRefPtr<CefBrowser> /*browser*/,
                             const CefString& /*title*/) {}
  virtual void OnFaviconURLChange(CefRefPtr<CefBrowser> /*browser*/,
                                  const std::vector<CefString>& /*icon_urls*/) {
  }
  virtual void OnFullscreenModeChange(CefRefPtr<CefBrowser> /*browser*/,
                                      bool /*fullscreen*/) {}
  virtual bool OnTooltip(CefRefPtr<CefBrowser> /*browser*/,
                         CefString& /*text*/) {
    return false;
  }
  virtual void OnStatusMessage(CefRefPtr<CefBrowser> /*browser*/,
                               const CefString& /*value*/) {}
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/,
                                const CefString& /*message*/,
                                const CefString& /*source*/,
                                int /*line*/) {
    return false;
  }
  // Later CEF 3 releases give the message's level too. The platform calls
  // this form; by default it hands the message on to the one above, so a
  // client written for either release hears every message. A client that
  // overrides one form says `using CefDisplayHandler::OnConsoleMessage;`
  // to keep the other in view. Last, so every older slot keeps its place.
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                                cef_log_severity_t /*level*/,
                                const CefString& message,
                                const CefString& source,
                                int line) {
    return OnConsoleMessage(browser, message, source, line);
  }
};

#endif  // PLATFORM_INCLUDE_CEF_DISPLAY_HANDLER_H_
