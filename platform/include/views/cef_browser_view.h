// A view that shows a browser.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_

#include "include/cef_browser.h"
#include "include/views/cef_view.h"

class CefBrowserView : public CefView {
 public:
  // Empty for a browser that lives in a native window.
  static CefRefPtr<CefBrowserView> GetForBrowser(CefRefPtr<CefBrowser> browser);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_
