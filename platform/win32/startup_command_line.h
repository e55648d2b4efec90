// The command-line text that Windows hands to wWinMain.
#ifndef PLATFORM_WIN32_STARTUP_COMMAND_LINE_H_
#define PLATFORM_WIN32_STARTUP_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace velto::win32 {

// Joins |args_after_program| with single spaces, quoting each so that
// CommandLineToArgvW gives it back unchanged.
std::wstring BuildWinMainCommandLine(
    const std::vector<std::string>& args_after_program);

}  // namespace velto::win32

#endif  // PLATFORM_WIN32_STARTUP_COMMAND_LINE_H_
