// Starting, finding and reaping child processes; one implementation file
// per OS.
#ifndef PLATFORM_OS_PROCESS_H_
#define PLATFORM_OS_PROCESS_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velto::os {

// The running executable's full path; empty if it cannot be read.
std::string ExecutablePath();

int CurrentProcessId();

// Reads a sub-process path given in Windows form: backslashes are
// separators, and the file is taken with or without its ".exe". nullopt when
// no executable file matches.
std::optional<std::string> ResolveExecutable(const std::string& windows_path);

struct LaunchOptions {
  // argv[1..] of the child.
  std::vector<std::string> args;
  // When >= 0, |inherit_fd| is open in the child as descriptor |child_fd|.
  int inherit_fd = -1;
  int child_fd = 3;
};

// Starts |path|. The child is killed when this process dies. Returns its
// pid, or -1 with |error| set.
int LaunchProcess(const std::string& path,
                  const LaunchOptions& options,
                  std::string* error);

// The number under which a child started with |options| finds
// |inherit_fd|: |child_fd| on Linux; on Windows an inherited handle keeps
// its value.
int DescriptorInChild(const LaunchOptions& options);

// In a child: whether |fd| is an open inherited descriptor. If so, it is
// taken over so that this process's own children do not inherit it.
bool AdoptInheritedDescriptor(int fd);

// The exit code of |pid| if it has ended (reaping it); a signal death gives
// 128 + the signal number.
std::optional<int> TryReap(int pid);

// How WaitForExit found a child's end.
struct WaitedExit {
  // As TryReap gives it; -1 when |pid| was no child to reap.
  int exit_code = -1;
  // It had not ended by itself within the wait: WaitForExit killed it.
  bool killed = false;
};

// Waits for |pid| up to |timeout|, then kills and reaps it.
WaitedExit WaitForExit(int pid, std::chrono::milliseconds timeout);

}  // namespace velto::os

#endif  // PLATFORM_OS_PROCESS_H_
