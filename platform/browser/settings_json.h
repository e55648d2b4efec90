// CefSettings as the event log shows them.
#ifndef PLATFORM_BROWSER_SETTINGS_JSON_H_
#define PLATFORM_BROWSER_SETTINGS_JSON_H_

#include <nlohmann/json.hpp>

#include "include/cef_base.h"

namespace velto::browser {

// no_sandbox, single_process and browser_subprocess_path always; every other
// member only when it differs from its default.
nlohmann::json SettingsToJson(const CefSettings& settings);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_SETTINGS_JSON_H_
