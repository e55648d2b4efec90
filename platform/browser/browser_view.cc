#include "include/views/cef_browser_view.h"

// Browsers here live in native windows, never in a Views hierarchy.
// static
CefRefPtr<CefBrowserView> CefBrowserView::GetForBrowser(
    CefRefPtr<CefBrowser> /*browser*/) {
  return nullptr;
}
