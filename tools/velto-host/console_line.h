// A page's console message as velto-host notes it on standard error.
#ifndef TOOLS_VELTO_HOST_CONSOLE_LINE_H_
#define TOOLS_VELTO_HOST_CONSOLE_LINE_H_

#include <optional>
#include <string>
#include <string_view>

#include "include/internal/cef_types.h"

namespace velto::host {

// The word a level goes by, in --console and in the line: "verbose",
// "info", "warning" or "error".
const char* ConsoleLevelWord(cef_log_severity_t level);

// What --console=|value| shows from: LOGSEVERITY_DISABLE for "none",
// LOGSEVERITY_VERBOSE for "all"; nullopt for a value it does not take.
std::optional<cef_log_severity_t> ConsoleThreshold(std::string_view value);

// "console LEVEL FILE:LINE: MESSAGE", one line whatever the message holds:
// a backslash is doubled, a line feed reads \n, a carriage return \r, and
// the other control characters and line separators \xHH or \uHHHH.
std::string ConsoleLine(cef_log_severity_t level,
                        const std::u16string& message,
                        const std::u16string& source,
                        int line);

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_CONSOLE_LINE_H_
