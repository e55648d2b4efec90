#include "tests/windows/launched_process.h"

namespace velto::test {

// static
std::unique_ptr<LaunchedProcess> LaunchedProcess::Start(
    const std::wstring& program,
    const std::wstring& arguments,
    const std::wstring& trace_path) {
  std::wstring line = L"\"" + program + L"\"";
  if (!arguments.empty())
    line += L" " + arguments;
  // The child inherits the environment; the tests run one at a time.
  SetEnvironmentVariableW(L"VELTO_TRACE", trace_path.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  const BOOL created =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                     nullptr, nullptr, &startup, &info);
  SetEnvironmentVariableW(L"VELTO_TRACE", nullptr);
  if (!created)
    return nullptr;
  CloseHandle(info.hThread);
  return std::unique_ptr<LaunchedProcess>(
      new LaunchedProcess(info.hProcess, info.dwProcessId));
}

LaunchedProcess::LaunchedProcess(HANDLE process, DWORD pid)
    : process_(process), pid_(pid) {}

LaunchedProcess::~LaunchedProcess() {
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
  }
  CloseHandle(process_);
}

std::optional<DWORD> LaunchedProcess::WaitForExit(DWORD timeout_ms) {
  if (WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

}  // namespace velto::test
