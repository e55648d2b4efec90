// What the Wine suites share: strings, paths, the event log and waits that
// end as soon as what they wait for happens.
#ifndef TESTS_WINDOWS_WINE_TEST_UTIL_H_
#define TESTS_WINDOWS_WINE_TEST_UTIL_H_

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"
#include "platform/os/wide_string_win.h"

namespace velto::test {

// Generous bounds on waits that end as soon as what they wait for happens.
constexpr DWORD kExitTimeoutMs = 60000;
constexpr DWORD kPollIntervalMs = 1;
constexpr ULONGLONG kWaitLimitMs = 60000;

using os::Utf8;
using os::Wide;

// The directory of this test program, where the build puts the programs.
std::wstring BuildDirectory();
// file:///C:/dir/page.html for C:\dir\page.html.
std::wstring FileUrl(const std::wstring& path);
// Case-insensitive, as Windows compares paths.
bool SamePath(const std::wstring& a, const std::wstring& b);

// The event log's lines, parsed; lines a writer has not finished are left.
std::vector<nlohmann::json> ReadTrace(const std::wstring& path);
std::optional<nlohmann::json> FindEvent(
    const std::vector<nlohmann::json>& events,
    const std::string& name);
std::vector<nlohmann::json> FilterEvents(
    const std::vector<nlohmann::json>& events,
    const std::string& name);

// The visible top-level window of process |pid|, once it has one.
std::optional<HWND> TopLevelWindowOf(DWORD pid);

// Polls |ready| until it gives a value, or the wait limit passes.
template <typename T, typename Ready>
std::optional<T> WaitFor(Ready ready) {
  const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
  while (true) {
    if (std::optional<T> value = ready())
      return value;
    if (GetTickCount64() > deadline)
      return std::nullopt;
    Sleep(kPollIntervalMs);
  }
}

// Waits until the event log at |path| has |count| events named |name|;
// all of them then, or nullopt after the wait limit.
std::optional<std::vector<nlohmann::json>>
WaitForEvents(const std::wstring& path, const std::string& name, size_t count);

}  // namespace velto::test

#endif  // TESTS_WINDOWS_WINE_TEST_UTIL_H_
