/*
 * Starts a child program with a trace path in its environment and keeps its process handle until
 * the object is destroyed. Start can create the child suspended, so that a callback gets at its
 * main thread first. WaitForExit after its timeout, and the destructor, end a child that still
 * runs.
 */
#include "tests/windows/launched_process.h"

namespace velto::test {

// static
std::unique_ptr<LaunchedProcess> LaunchedProcess::Start(
    const std::wstring& program,
    const std::wstring& arguments,
    const std::wstring& trace_path,
    const std::function<bool(DWORD thread_id)>& before_running) {
  // Quoted so that a path with spaces stays one argument; CreateProcessW may write to this buffer,
  // so it can't be a constant.
  std::wstring line = L"\"" + program + L"\"";
  if (!arguments.empty())
    line += L" " + arguments;
  // The child inherits the environment; the tests run one at a time.
  SetEnvironmentVariableW(L"VELTO_TRACE", trace_path.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  const BOOL created = CreateProcessW(
      program.c_str(), line.data(), nullptr, nullptr, FALSE,
      before_running ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &info);
  // Cleared even when the start failed, so that no later child inherits this path.
  SetEnvironmentVariableW(L"VELTO_TRACE", nullptr);
  if (!created)
    return nullptr;
  if (before_running && !before_running(info.dwThreadId)) {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return nullptr;
  }
  if (before_running)
    ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  return std::unique_ptr<LaunchedProcess>(
      new LaunchedProcess(info.hProcess, info.dwProcessId));
}

LaunchedProcess::LaunchedProcess(HANDLE process, DWORD pid)
    : process_(process), pid_(pid) {}

LaunchedProcess::~LaunchedProcess() {
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    // Termination is asynchronous; the wait makes sure the child is gone.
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
