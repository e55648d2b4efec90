/*
 * Helpers that find the program's directory, turn paths into URLs, read a log of one JSON object
 * per line, and find another process's window. The log functions build on each other: the wait
 * rereads the file, filters it by event name and repeats until enough events are there.
 */
#include "tests/windows/wine_test_util.h"

#include <fstream>
#include <utility>

namespace velto::test {
namespace {

struct WindowSearch {
  DWORD pid;
  HWND found;
};

// TRUE asks EnumWindows for the next window, FALSE ends the walk, so the first visible match is
// the one kept.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): EnumWindows's own pointer.
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // Wine gives every GUI thread a hidden "Default IME" window too.
  if (pid != search->pid || !IsWindowVisible(hwnd))
    return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

std::wstring BuildDirectory() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory = path;
  return directory.substr(0, directory.find_last_of(L'\\'));
}

std::wstring FileUrl(const std::wstring& path) {
  std::wstring url = L"file:///";
  for (wchar_t c : path) {
    if (c == L'\\')
      url += L'/';
    else if (c == L' ')
      url += L"%20";
    else
      url += c;
  }
  return url;
}

// Compares the text only: two spellings of one path, say with / and \, count as different.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A missing file gives no events, so a wait may begin before the writer has made it.
std::vector<nlohmann::json> ReadTrace(const std::wstring& path) {
  std::vector<nlohmann::json> events;
  std::ifstream file(Utf8(path), std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_discarded())
      events.push_back(std::move(event));
  }
  return events;
}

std::optional<nlohmann::json> FindEvent(
    const std::vector<nlohmann::json>& events,
    const std::string& name) {
  for (const nlohmann::json& event : events) {
    // value() throws on JSON that is not an object, so each line of the log has to be one.
    if (event.value("event", "") == name)
      return event;
  }
  return std::nullopt;
}

std::vector<nlohmann::json> FilterEvents(
    const std::vector<nlohmann::json>& events,
    const std::string& name) {
  std::vector<nlohmann::json> named;
  for (const nlohmann::json& event : events) {
    if (event.value("event", "") == name)
      named.push_back(event);
  }
  return named;
}

std::optional<HWND> TopLevelWindowOf(DWORD pid) {
  WindowSearch search{pid, nullptr};
  // The result is not a sign of failure: EnumWindows also returns FALSE when the callback stops it
  // at a match.
  EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found ? std::optional<HWND>(search.found) : std::nullopt;
}

std::optional<std::vector<nlohmann::json>>
WaitForEvents(const std::wstring& path, const std::string& name, size_t count) {
  return WaitFor<std::vector<nlohmann::json>>(
      [&]() -> std::optional<std::vector<nlohmann::json>> {
        std::vector<nlohmann::json> named = FilterEvents(ReadTrace(path), name);
        // |count| is a minimum; a poll that finds more returns them all.
        if (named.size() < count)
          return std::nullopt;
        return named;
      });
}

}  // namespace velto::test
