// A program a test started with CreateProcessW, killed if the test lets go
// of it while it still runs.
#ifndef TESTS_WINDOWS_LAUNCHED_PROCESS_H_
#define TESTS_WINDOWS_LAUNCHED_PROCESS_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velto::test {

class LaunchedProcess {
 public:
  // Starts |program| with |arguments| (already quoted) and VELTO_TRACE set
  // to |trace_path|; null when it cannot be started. |before_running|, when
  // given, gets the id of the child's main thread before that thread runs;
  // false from it ends the child, and Start gives null.
  static std::unique_ptr<LaunchedProcess> Start(
      const std::wstring& program,
      const std::wstring& arguments,
      const std::wstring& trace_path,
      const std::function<bool(DWORD thread_id)>& before_running = nullptr);

  LaunchedProcess(const LaunchedProcess&) = delete;
  LaunchedProcess& operator=(const LaunchedProcess&) = delete;
  ~LaunchedProcess();

  DWORD pid() const { return pid_; }
  HANDLE handle() const { return process_; }
  // The exit code, once it has ended within |timeout_ms|; nullopt otherwise,
  // and then it is killed.
  std::optional<DWORD> WaitForExit(DWORD timeout_ms);

 private:
  LaunchedProcess(HANDLE process, DWORD pid);

  const HANDLE process_;
  const DWORD pid_;
};

}  // namespace velto::test

#endif  // TESTS_WINDOWS_LAUNCHED_PROCESS_H_
