// What only tests call on GetModuleFileNameW (kernel32.cc): kept out of the
// product's headers.
#ifndef PLATFORM_WIN32_MODULE_FILE_NAME_FOR_TESTING_H_
#define PLATFORM_WIN32_MODULE_FILE_NAME_FOR_TESTING_H_

#include <optional>
#include <string>

namespace velto::win32 {

// GetModuleFileNameW reports |path| instead of the real one until this is
// called again with nullopt.
void SetModuleFileNameForTesting(std::optional<std::wstring> path);

}  // namespace velto::win32

#endif  // PLATFORM_WIN32_MODULE_FILE_NAME_FOR_TESTING_H_
