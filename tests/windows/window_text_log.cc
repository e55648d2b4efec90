/*
 * Installs a message hook in a thread of another process and reads back the log that the hook
 * writes there. The two sides share only a file, whose path travels in an environment variable
 * that child processes inherit, so the log object must exist before the process under test starts.
 * TextsOf() can then pick one window's lines out of the file.
 */
#include "tests/windows/window_text_log.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

#include "nlohmann/json.hpp"

namespace velto::test {
namespace {

// Must match the name the hook DLL looks up.
constexpr wchar_t kLogVariable[] = L"VELTO_WINDOW_TEXT_LOG";
constexpr wchar_t kHookFileName[] = L"velto_window_text_hook.dll";
// Must match the function the DLL exports.
constexpr char kHookProcName[] = "RecordWindowText";

// The hook DLL is built beside this program.
std::wstring HookPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory = path;
  // The + 1 keeps the backslash, so the file name can follow directly.
  return directory.substr(0, directory.find_last_of(L'\\') + 1) + kHookFileName;
}

}  // namespace

WindowTextLog::WindowTextLog(std::wstring path) : path_(std::move(path)) {
  SetEnvironmentVariableW(kLogVariable, path_.c_str());
}

WindowTextLog::~WindowTextLog() {
  // The hook goes before the module that holds its procedure.
  if (hook_)
    UnhookWindowsHookEx(hook_);
  if (hook_module_)
    FreeLibrary(hook_module_);
  SetEnvironmentVariableW(kLogVariable, nullptr);
}

bool WindowTextLog::Hook(DWORD thread_id) {
  if (!hook_module_)
    hook_module_ = LoadLibraryW(HookPath().c_str());
  if (!hook_module_)
    return false;
  const auto proc = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(hook_module_, kHookProcName)));
  if (!proc)
    return false;
  hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, proc, hook_module_, thread_id);
  return hook_ != nullptr;
}

std::vector<std::string> WindowTextLog::TextsOf(HWND hwnd) const {
  std::vector<std::string> texts;
  std::ifstream file(std::filesystem::path(path_), std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    // Parsing without exceptions: a line that is not whole JSON comes back discarded and is
    // skipped.
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_discarded() &&
        entry.value("hwnd", uintptr_t{0}) == reinterpret_cast<uintptr_t>(hwnd))
      texts.push_back(entry.value("text", ""));
  }
  return texts;
}

}  // namespace velto::test
