/*
 * Starts children with fork and execv and collects their ends with waitpid. LaunchProcess builds
 * the argument vector, forks, then blocks on a close-on-exec pipe until the child has either
 * become the new program or sent back its errno, so a failed execv reaches the caller as an error
 * and not as a pid. A child it returned stays a zombie after its end until TryReap or WaitForExit
 * collects it, both through Reap. No table of children is kept here; the kernel's record of them
 * is the only state.
 */
#include "platform/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

namespace velto::os {

namespace {

// Directories can pass the X_OK test as well, hence the check for a regular file. stat follows
// symbolic links, so a link to an executable counts.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string& path) {
  constexpr std::string_view kExe = ".exe";
  if (path.size() < kExe.size()) {
    return false;
  }
  // Only the path's characters are folded, and only A to Z, so the locale plays no part: 'E' - 'A'
  // + 'a' is 'e', and TOOL.EXE matches.
  return std::equal(kExe.begin(), kExe.end(), path.end() - kExe.size(),
                    [](char a, char b) {
                      return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
                    });
}

// Expects the status of a child that has ended. Death by SIGKILL (9) becomes 137, the value
// WaitForExit compares with.
int ExitCodeFromStatus(int status) {
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}

// Marks every descriptor above stderr close-on-exec. Libraries open
// descriptors without the flag (libcurl's wake-up socket pair), and none of
// them is the child's business. Async-signal-safe.
void CloseOnExecAboveStderr(int max_fd) {
  constexpr unsigned int kFirst = STDERR_FILENO + 1;
  if (close_range(kFirst, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
    return;
  }
  // Kernels before 5.11 know no CLOSE_RANGE_CLOEXEC.
  for (int fd = static_cast<int>(kFirst); fd < max_fd; ++fd) {
    // Numbers that are not open fail with EBADF, which can be ignored.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

// Runs in the forked child: only async-signal-safe calls until execv.
[[noreturn]] void ExecChild(const char* path,
                            char* const* argv,
                            pid_t parent,
                            int inherit_fd,
                            int child_fd,
                            int error_fd,
                            int max_fd) {
  // Exit with the parent even if it is killed outright; if it is already
  // gone, nobody would ever reap or kill us.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) {
    _exit(127);
  }

  // A signal mask and ignored signals survive execv, so without this the new program could start
  // deaf to SIGTERM.
  sigset_t empty;
  sigemptyset(&empty);
  sigprocmask(SIG_SETMASK, &empty, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signal_number : {SIGTERM, SIGINT, SIGPIPE}) {
    sigaction(signal_number, &default_action, nullptr);
  }

  CloseOnExecAboveStderr(max_fd);
  if (inherit_fd >= 0) {
    if (error_fd == child_fd) {
      // Keep the error report out of the descriptor the child is promised.
      error_fd = fcntl(error_fd, F_DUPFD_CLOEXEC, child_fd + 1);
    }
    // dup2 leaves its copy without close-on-exec, but with equal numbers it does nothing, and the
    // flag set above would close the descriptor at execv. So the flag is cleared by hand.
    if (inherit_fd == child_fd) {
      int flags = fcntl(child_fd, F_GETFD);
      if (flags < 0 || fcntl(child_fd, F_SETFD, flags & ~FD_CLOEXEC) < 0) {
        int error = errno;
        [[maybe_unused]] ssize_t n = write(error_fd, &error, sizeof(error));
        _exit(127);
      }
    } else if (dup2(inherit_fd, child_fd) < 0) {
      int error = errno;
      [[maybe_unused]] ssize_t n = write(error_fd, &error, sizeof(error));
      _exit(127);
    }
  }

  execv(path, argv);
  int error = errno;
  [[maybe_unused]] ssize_t n = write(error_fd, &error, sizeof(error));
  _exit(127);
}

enum class ReapResult { kExited, kRunning, kNotAChild };

// Writes |exit_code| only for kExited, so a caller's preset value survives the other results. With
// WNOHANG in |options| it returns at once; with 0 it blocks until the child ends.
ReapResult Reap(int pid, int options, int* exit_code) {
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid, &status, options);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    return ReapResult::kNotAChild;
  }
  if (result == 0) {
    return ReapResult::kRunning;
  }
  *exit_code = ExitCodeFromStatus(status);
  return ReapResult::kExited;
}

}  // namespace

std::string ExecutablePath() {
  std::string path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a result that fills the buffer may be
  // incomplete and counts as a failure.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
    return {};
  }
  path.resize(static_cast<size_t>(length));
  return path;
}

int CurrentProcessId() {
  return static_cast<int>(getpid());
}

std::optional<std::string> ResolveExecutable(const std::string& windows_path) {
  std::string path = windows_path;
  std::replace(path.begin(), path.end(), '\\', '/');
  // The name as given wins: "bin\tool.exe" tries bin/tool.exe first, then bin/tool. The suffix is
  // only ever dropped, not added.
  if (IsExecutableFile(path)) {
    return path;
  }
  if (EndsWithExe(path)) {
    path.resize(path.size() - 4);
    if (IsExecutableFile(path)) {
      return path;
    }
  }
  return std::nullopt;
}

int DescriptorInChild(const LaunchOptions& options) {
  return options.child_fd;
}

bool AdoptInheritedDescriptor(int fd) {
  // F_SETFD fails on a descriptor that is not open, so one call both tests and marks it.
  return fd >= 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

int LaunchProcess(const std::string& path,
                  const LaunchOptions& options,
                  std::string* error) {
  // Everything the child needs is built here: after fork it may not
  // allocate.
  std::vector<std::string> arg_storage;
  arg_storage.reserve(options.args.size() + 1);
  arg_storage.push_back(path);
  arg_storage.insert(arg_storage.end(), options.args.begin(),
                     options.args.end());
  std::vector<char*> argv;
  argv.reserve(arg_storage.size() + 1);
  // These pointers lead into |arg_storage|, which must not change from here until the child has
  // called execv.
  for (std::string& arg : arg_storage) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it.
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    if (error) {
      *error = std::string("pipe2: ") + std::strerror(errno);
    }
    return -1;
  }

  const long open_max = sysconf(_SC_OPEN_MAX);
  const int max_fd =
      open_max > 0 && open_max < INT_MAX ? static_cast<int>(open_max) : 1024;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    close(error_pipe[0]);
    ExecChild(path.c_str(), argv.data(), parent, options.inherit_fd,
              options.child_fd, error_pipe[1], max_fd);
  }
  // Saved first, since close may overwrite errno.
  int fork_errno = errno;
  // While the parent held its own copy of the write end, the read below would never see the end of
  // the pipe.
  close(error_pipe[1]);
  if (pid < 0) {
    close(error_pipe[0]);
    if (error) {
      *error = std::string("fork: ") + std::strerror(fork_errno);
    }
    return -1;
  }

  int child_errno = 0;
  ssize_t n;
  do {
    n = read(error_pipe[0], &child_errno, sizeof(child_errno));
  } while (n < 0 && errno == EINTR);
  close(error_pipe[0]);
  if (n > 0) {
    // The child is about to _exit, so this wait is short. Reaping it here matters because the
    // caller gets no pid to do it with.
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (error) {
      *error = "cannot start " + path + ": " + std::strerror(child_errno);
    }
    return -1;
  }
  return pid;
}

std::optional<int> TryReap(int pid) {
  int code = 0;
  if (Reap(pid, WNOHANG, &code) != ReapResult::kExited) {
    return std::nullopt;
  }
  return code;
}

WaitedExit WaitForExit(int pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  int code = -1;
  // Polls with growing pauses of 1, 2, 4, 8, 16 and then 20 ms, each cut to the time left. Looking
  // before checking the deadline gives even a zero timeout one chance to find the child ended.
  while (true) {
    ReapResult result = Reap(pid, WNOHANG, &code);
    if (result == ReapResult::kExited) {
      return {code, false};
    }
    if (result == ReapResult::kNotAChild) {
      return {};
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      break;
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  // The pid cannot have passed to another process: the child has not been reaped, so its number is
  // still taken.
  kill(pid, SIGKILL);
  if (Reap(pid, 0, &code) != ReapResult::kExited) {
    return {};
  }
  // It may have ended by itself between the last look and the kill.
  return {code, code == 128 + SIGKILL};
}

}  // namespace velto::os
