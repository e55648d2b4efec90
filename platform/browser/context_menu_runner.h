// A user's right click on a page: the default menu, the client's say in it,
// and the command chosen.
#ifndef PLATFORM_BROWSER_CONTEXT_MENU_RUNNER_H_
#define PLATFORM_BROWSER_CONTEXT_MENU_RUNNER_H_

#include "include/cef_browser.h"

namespace velto::browser {

// UI thread. |choose| is the command id the user picks from the menu the
// platform shows (0: none, the menu is dismissed).
void RunContextMenu(CefRefPtr<CefBrowser> browser, int x, int y, int choose);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_CONTEXT_MENU_RUNNER_H_
