// Child processes, sockets and signals; one implementation file per OS.
#ifndef PLATFORM_OS_PROCESS_H_
#define PLATFORM_OS_PROCESS_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::os {

// The running executable's full path; empty if it cannot be read.
std::string ExecutablePath();

int CurrentProcessId();

// Opens |path| for appending, creating it; -1 on failure. Each
// AppendToFile lands at the end whole, even while other processes append.
int OpenForAppend(const std::string& path);
void AppendToFile(int fd, std::string_view data);

// Reads a sub-process path given in Windows form: backslashes are
// separators, and the file is taken with or without its ".exe". nullopt when
// no executable file matches.
std::optional<std::string> ResolveExecutable(const std::string& windows_path);

// A connected pair of stream sockets, both close-on-exec. On Windows the
// ints are the handle values of a duplex pipe's two ends, neither inherited.
std::optional<std::pair<int, int>> CreateSocketPair();
// Closes one end of a pair.
void CloseDescriptor(int fd);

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

// Waits for |pid| up to |timeout|, then kills and reaps it.
int WaitForExit(int pid, std::chrono::milliseconds timeout);

// After this, SIGTERM and SIGINT write one byte to a pipe instead of ending
// the process. Returns the pipe's read end (non-blocking); the same one on
// every call. On Windows a console's Ctrl+C and Ctrl+Break set an event,
// whose handle this returns (a user closes a window with WM_CLOSE).
int TerminationSignalPipe();

// After this, SIGUSR1 writes one byte to a pipe of its own: on Linux it is
// a user's right click on the browser's window. Returns the pipe's read end
// (non-blocking); the same one on every call. -1 on Windows, where a right
// click is a message to the window.
int RightClickSignalPipe();

// How many signals have come on a signal pipe since the last call (on
// Windows, 1 for any number); they are taken, so the pipe is no longer
// readable.
int TakeSignals(int fd);

// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) call |on_crash|
// with the signal number on an alternate stack. It must be
// async-signal-safe; if it returns, the signal's default action follows.
void InstallCrashHandler(void (*on_crash)(int signal_number));

}  // namespace velto::os

#endif  // PLATFORM_OS_PROCESS_H_
