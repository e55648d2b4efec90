// What only tests call on CefBrowserView::GetForBrowser (browser_view.cc):
// kept out of include/ so that no product code can reach it.
#ifndef PLATFORM_BROWSER_BROWSER_VIEW_FOR_TESTING_H_
#define PLATFORM_BROWSER_BROWSER_VIEW_FOR_TESTING_H_

#include "include/cef_browser.h"
#include "include/views/cef_browser_view.h"

namespace velto::browser {

// GetForBrowser answers |view| for |browser| (any reference to it) until the
// browser's view is unregistered; a second call replaces the first view.
void RegisterBrowserViewForTesting(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefBrowserView> view);

// GetForBrowser answers empty again for |browser|; the registry lets go of
// its view.
void UnregisterBrowserViewForTesting(CefRefPtr<CefBrowser> browser);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_BROWSER_VIEW_FOR_TESTING_H_
