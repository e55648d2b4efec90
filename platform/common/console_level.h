// The level of a page's console message, as Chromium has them, and the
// name each one goes by on the channel and in the event log.
#ifndef PLATFORM_COMMON_CONSOLE_LEVEL_H_
#define PLATFORM_COMMON_CONSOLE_LEVEL_H_

#include <optional>
#include <string_view>

#include "include/internal/cef_types.h"

namespace velto {

// console.debug; console.log and info; warn; error and failed asserts.
enum class ConsoleLevel { kVerbose, kInfo, kWarning, kError };

// "verbose", "info", "warning" or "error".
const char* ConsoleLevelName(ConsoleLevel level);
// The level ConsoleLevelName() names; nullopt for any other text.
std::optional<ConsoleLevel> ConsoleLevelFromName(std::u16string_view name);
// What a client's OnConsoleMessage hears.
cef_log_severity_t ConsoleLevelSeverity(ConsoleLevel level);

}  // namespace velto

#endif  // PLATFORM_COMMON_CONSOLE_LEVEL_H_
