/*
 * Runs a program in its own process group with its standard streams tied to files or pipes, and
 * kills the whole group on destruction. Start forks, execs and learns through a pipe whether the
 * exec failed before it hands out an object. Wait, ReadStdout and ReadStdoutLine all drain a piped
 * stdout into one shared text, so output taken in by one remains available to the others. Reap
 * alone sets the exit code, and once that is set the pid is neither waited for nor signalled
 * singly again.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace velto::e2e {
namespace {

// Wait can notice an exit about this much late.
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// How long destruction keeps reaping stragglers after SIGKILL.
constexpr auto kReapDeadline = std::chrono::seconds(5);

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Death by a signal follows the shell convention: SIGKILL, number 9, becomes 137.
int ExitCodeFromStatus(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}

// Runs in the child between fork and exec, so it must keep to async-signal-safe calls. The loop
// covers partial writes.
void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// Resetting to -1 makes a second call harmless; otherwise it could close an unrelated file that
// had since been given the same number.
void CloseIfOpen(int* fd) {
  if (*fd >= 0)
    ::close(*fd);
  *fd = -1;
}

}  // namespace

// static
std::unique_ptr<ChildProcess> ChildProcess::Start(
    const std::filesystem::path& program,
    const std::vector<std::string>& args,
    const std::map<std::string, std::string>& env,
    const std::filesystem::path& output_dir,
    std::string* error,
    const ChildProcessIo& io) {
  // Orphans of the program come back to us instead of init, so they can be
  // killed and reaped with the group.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);

  // Shared by all starts in this process, so two runs of one program in the same directory get
  // different files, such as app.1.stdout and app.2.stdout.
  static std::atomic<int> counter{0};
  const std::string stem =
      program.filename().string() + "." + std::to_string(++counter);
  std::filesystem::path stdout_path = output_dir / (stem + ".stdout");
  std::filesystem::path stderr_path = output_dir / (stem + ".stderr");

  // Everything the child touches between fork and exec is built here: only
  // async-signal-safe calls are made after fork.
  std::vector<std::string> argv_strings;
  argv_strings.push_back(program.string());
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  // The pointers refer into argv_strings, which must not grow from here on: a reallocation would
  // leave them dangling.
  std::vector<char*> argv;
  for (std::string& s : argv_strings)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_strings;
  // Inherited variables that env also names are dropped, so the program sees one value for each
  // overridden name. For "PATH=/bin" the lookup uses "PATH".
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    if (!env.count(entry.substr(0, entry.find('='))))
      env_strings.push_back(entry);
  }
  for (const auto& [name, value] : env)
    env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  const std::string program_path = program.string();
  const std::string in_path =
      io.stdin_path.empty() ? "/dev/null" : io.stdin_path.string();
  const std::string working_dir = io.working_dir.string();
  const std::string out_path = stdout_path.string();
  const std::string err_path = stderr_path.string();

  // Close-on-exec: only the program's dup2 copies outlive an exec, so its
  // input ends when this side's end closes.
  int stdin_pipe[2] = {-1, -1};
  int stdout_pipe[2] = {-1, -1};
  // The exec error travels back through a close-on-exec pipe: an empty read
  // means exec succeeded.
  int status_pipe[2] = {-1, -1};
  // The chain stops at the first failure; pipes not yet made still hold -1, which the cleanup
  // skips.
  if ((io.stdin_pipe && ::pipe2(stdin_pipe, O_CLOEXEC) != 0) ||
      (io.stdout_pipe && ::pipe2(stdout_pipe, O_CLOEXEC) != 0) ||
      ::pipe2(status_pipe, O_CLOEXEC) != 0) {
    if (error)
      *error = std::string("pipe2: ") + std::strerror(errno);
    for (int* fd : {&stdin_pipe[0], &stdin_pipe[1], &stdout_pipe[0],
                    &stdout_pipe[1], &status_pipe[0], &status_pipe[1]})
      CloseIfOpen(fd);
    return nullptr;
  }

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    if (error)
      *error = std::string("fork: ") + std::strerror(errno);
    for (int* fd : {&stdin_pipe[0], &stdin_pipe[1], &stdout_pipe[0],
                    &stdout_pipe[1], &status_pipe[0], &status_pipe[1]})
      CloseIfOpen(fd);
    return nullptr;
  }
  if (pid == 0) {
    ::close(status_pipe[0]);
    ::setpgid(0, 0);
    // A test process that dies without running destructors takes the
    // program with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after the prctl call. A changed parent id
    // shows that it had already gone by then.
    if (::getppid() != parent)
      ::_exit(127);
    // The signal mask survives exec, so signals blocked in the test would otherwise stay blocked
    // in the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Close-on-exec, so that only the dup2 copies reach the program. A
    // terminal given as input does not become the controlling one.
    const int in = io.stdin_pipe ? stdin_pipe[0]
                                 : ::open(in_path.c_str(),
                                          O_RDONLY | O_NOCTTY | O_CLOEXEC);
    const int out =
        io.stdout_pipe ? stdout_pipe[1]
                       : ::open(out_path.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_path.c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0 && err >= 0 && ::dup2(in, 0) >= 0 &&
              ::dup2(out, 1) >= 0 && ::dup2(err, 2) >= 0;
    // Comes after the opens, so relative input and output paths still resolve against the test's
    // directory, while a relative program path resolves against working_dir.
    if (ok && !working_dir.empty())
      ok = ::chdir(working_dir.c_str()) == 0;
    if (ok && io.inherit_fd >= 0) {
      // With equal numbers dup2 does nothing and leaves close-on-exec set, so the flag is cleared
      // directly. A real dup2 copy starts without it.
      ok = io.inherit_fd == io.inherit_as
               ? ::fcntl(io.inherit_as, F_SETFD, 0) == 0
               : ::dup2(io.inherit_fd, io.inherit_as) >= 0;
    }
    if (!ok) {
      // Saved first, since the write that reports it can change errno.
      const int e = errno;
      WriteAll(status_pipe[1], &e, sizeof(e));
      ::_exit(127);
    }
    ::execve(program_path.c_str(), argv.data(), envp.data());
    // Reached only when execve fails; on success it does not return.
    const int e = errno;
    WriteAll(status_pipe[1], &e, sizeof(e));
    ::_exit(127);
  }
  // Also set from this side, so the group exists before Start returns.
  ::setpgid(pid, pid);
  ::close(status_pipe[1]);
  // The child's ends are closed on this side. If the write end of stdout stayed open here, reading
  // would never reach end of file.
  CloseIfOpen(&stdin_pipe[0]);
  CloseIfOpen(&stdout_pipe[1]);

  int exec_errno = 0;
  ssize_t n;
  // Waits until the child sends an errno or its write end closes. The parent's own copy had to be
  // closed first, or this read would hang after a successful exec.
  do {
    n = ::read(status_pipe[0], &exec_errno, sizeof(exec_errno));
  } while (n < 0 && errno == EINTR);
  ::close(status_pipe[0]);

  // Takes over the pid and the remaining pipe ends before the result is examined, so the failure
  // return releases them too.
  std::unique_ptr<ChildProcess> child(
      new ChildProcess(pid, std::move(stdout_path), std::move(stderr_path),
                       stdin_pipe[1], stdout_pipe[0]));
  if (n > 0) {
    if (error)
      *error =
          "cannot execute " + program_path + ": " + std::strerror(exec_errno);
    return nullptr;  // |child| reaps it.
  }
  return child;
}

ChildProcess::ChildProcess(pid_t pid,
                           std::filesystem::path stdout_path,
                           std::filesystem::path stderr_path,
                           int stdin_fd,
                           int stdout_fd)
    : pid_(pid),
      stdout_path_(std::move(stdout_path)),
      stderr_path_(std::move(stderr_path)),
      stdout_piped_(stdout_fd >= 0),
      stdin_fd_(stdin_fd),
      stdout_fd_(stdout_fd) {}

ChildProcess::~ChildProcess() {
  KillGroupAndReap();
  CloseIfOpen(&stdin_fd_);
  CloseIfOpen(&stdout_fd_);
}

// Even a zero timeout checks once for an exit. On timeout the result is empty and the program
// keeps running, so Wait can be called again.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exit_code_) {
    // A program whose output pipe is full would wait for a reader.
    ReadStdoutPipe(0);
    if (Reap(WNOHANG))
      break;
    if (std::chrono::steady_clock::now() >= deadline)
      break;
    std::this_thread::sleep_for(kPollInterval);
  }
  return exit_code_;
}

// Reaches the program alone, not its group. After reaping, the pid may belong to another process,
// so nothing is sent.
bool ChildProcess::Signal(int sig) {
  if (exit_code_)
    return false;
  return ::kill(pid_, sig) == 0;
}

// For a pipe this returns everything received so far, including lines that ReadStdoutLine has
// already handed out.
std::string ChildProcess::ReadStdout() const {
  if (!stdout_piped_)
    return ReadWholeFile(stdout_path_);
  while (ReadStdoutPipe(0)) {
  }
  return stdout_text_;
}

bool ChildProcess::WriteStdin(std::string_view text) {
  // A program that has gone would raise SIGPIPE, which ends a test process;
  // blocked, it is taken back here and the write fails with EPIPE instead.
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  // With stdin closed the result is false even for empty text.
  bool written = stdin_fd_ >= 0;
  while (written && !text.empty()) {
    const ssize_t n = ::write(stdin_fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      written = false;
      break;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  // A zero timeout collects a pending SIGPIPE without waiting. This must precede restoring the
  // mask, which would otherwise deliver the signal.
  const timespec now{};
  while (::sigtimedwait(&pipe_signal, nullptr, &now) == SIGPIPE) {
  }
  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return written;
}

void ChildProcess::CloseStdin() {
  CloseIfOpen(&stdin_fd_);
}

std::optional<std::string> ChildProcess::ReadStdoutLine(
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Buffered text is searched before the deadline or the pipe is checked, so complete lines are
    // still returned after the program has closed its output. With "a\nbc" the first call returns
    // "a" and moves next_line_ to 2; "bc" is held back until its newline arrives.
    const size_t newline = stdout_text_.find('\n', next_line_);
    if (newline != std::string::npos) {
      std::string line = stdout_text_.substr(next_line_, newline - next_line_);
      next_line_ = newline + 1;
      return line;
    }
    // Rounded up, so 0.4 ms left becomes a 1 ms wait instead of counting as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (stdout_fd_ < 0 || left.count() <= 0)
      return std::nullopt;
    ReadStdoutPipe(static_cast<int>(left.count()));
  }
}

// Waits up to timeout_ms for the first data only, then takes what is already there without
// waiting. True means that text was added.
bool ChildProcess::ReadStdoutPipe(int timeout_ms) const {
  bool got = false;
  while (stdout_fd_ >= 0) {
    // poll reports a hangup even though only POLLIN is requested, so a closed pipe still gets to
    // the read below.
    pollfd ready = {stdout_fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, got ? 0 : timeout_ms);
    if (polled < 0 && errno == EINTR)
      continue;
    if (polled <= 0)
      break;
    char buffer[65536];
    const ssize_t n = ::read(stdout_fd_, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    // End of file and read errors both close the pipe for good; the -1 is what tells the callers'
    // loops to stop.
    if (n <= 0) {
      ::close(stdout_fd_);
      stdout_fd_ = -1;
      break;
    }
    stdout_text_.append(buffer, static_cast<size_t>(n));
    got = true;
  }
  return got;
}

std::string ChildProcess::ReadStderr() const {
  return ReadWholeFile(stderr_path_);
}

// Shows the state found by the last Reap, so a program that has exited since then is still listed
// as running.
std::string ChildProcess::Describe() const {
  std::ostringstream out;
  out << "pid " << pid_;
  if (exit_code_)
    out << ", exit code " << *exit_code_;
  else
    out << ", still running";
  out << "\n--- stdout ---\n"
      << ReadStdout() << "\n--- stderr ---\n"
      << ReadStderr();
  return out.str();
}

// With WNOHANG, waitpid returns 0 while the program runs, which gives false and leaves exit_code_
// empty.
bool ChildProcess::Reap(int options) {
  if (exit_code_)
    return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, options);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    exit_code_ = ExitCodeFromStatus(status);
    return true;
  }
  if (r < 0 && errno == ECHILD) {
    // Reaped by someone else; nothing is left to wait for.
    exit_code_ = -1;
    return true;
  }
  return false;
}

void ChildProcess::KillGroupAndReap() {
  ::kill(-pid_, SIGKILL);
  // Catches a program that has moved itself to another group, which the group kill would miss.
  if (!exit_code_)
    ::kill(pid_, SIGKILL);
  Reap(0);
  // Members of the group that outlived the program were reparented to us;
  // keep killing and reaping until the group is empty.
  const auto deadline = std::chrono::steady_clock::now() + kReapDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    int status;
    // A negative pid waits for any child in that group, including orphans handed over by the
    // subreaper setting in Start.
    while (::waitpid(-pid_, &status, WNOHANG) > 0) {
    }
    // Signal 0 delivers nothing and only tests whether the group exists. Unreaped dead members
    // still count, so the reaping loop has to run first.
    if (::kill(-pid_, 0) != 0 && errno == ESRCH)
      return;
    ::kill(-pid_, SIGKILL);
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace velto::e2e
