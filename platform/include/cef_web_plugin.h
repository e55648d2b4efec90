// Plug-in information.
#ifndef PLATFORM_INCLUDE_CEF_WEB_PLUGIN_H_
#define PLATFORM_INCLUDE_CEF_WEB_PLUGIN_H_

#include "include/cef_base.h"

// Re-reads the plug-in list the next time it is needed.
void CefRefreshWebPlugins();

#endif  // PLATFORM_INCLUDE_CEF_WEB_PLUGIN_H_
