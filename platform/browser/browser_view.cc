#include "include/views/cef_browser_view.h"

#include <map>
#include <utility>

#include "platform/browser/browser_view_for_testing.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace {

// Browsers here live in native windows, never in a Views hierarchy, so only
// a test puts a view here. Keyed by identifier: one browser is handed out
// through more than one object.
velto::Mutex g_views_mutex;
std::map<int, CefRefPtr<CefBrowserView>> g_views GUARDED_BY(g_views_mutex);

// Returns the view that was there, to be let go of outside the lock: its
// release may run code that asks for a view again.
CefRefPtr<CefBrowserView> ExchangeView(int browser_id,
                                       CefRefPtr<CefBrowserView> view) {
  velto::MutexLock lock(&g_views_mutex);
  auto it = g_views.find(browser_id);
  CefRefPtr<CefBrowserView> old;
  if (it != g_views.end()) {
    old = std::move(it->second);
    g_views.erase(it);
  }
  if (view)
    g_views.emplace(browser_id, std::move(view));
  return old;
}

}  // namespace

// static
CefRefPtr<CefBrowserView> CefBrowserView::GetForBrowser(
    CefRefPtr<CefBrowser> browser) {
  if (!browser)
    return nullptr;
  const int browser_id = browser->GetIdentifier();
  velto::MutexLock lock(&g_views_mutex);
  auto it = g_views.find(browser_id);
  return it == g_views.end() ? nullptr : it->second;
}

namespace velto::browser {

void RegisterBrowserViewForTesting(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefBrowserView> view) {
  if (browser)
    ExchangeView(browser->GetIdentifier(), std::move(view));
}

void UnregisterBrowserViewForTesting(CefRefPtr<CefBrowser> browser) {
  if (browser)
    ExchangeView(browser->GetIdentifier(), nullptr);
}

}  // namespace velto::browser
