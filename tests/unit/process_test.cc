/*
 * Launches real programs and checks what they take over from this process and how their end is
 * reported. LaunchProcess hands back a pid, which WaitForExit or TryReap then collects; a death by
 * signal is reported as 128 plus the signal number. Shell scripts act as witnesses, inspecting
 * their own descriptors or signals and answering through the exit code. Tests that would disturb
 * this process either put its state back or do the work in a forked child. The remaining tests
 * cover finding executables on disk.
 */
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/os/socket_pair.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"

namespace velto::os {
namespace {

using std::chrono::milliseconds;

// Returns -1 when the launch fails, after recording the failure. A program that outlives the
// timeout is killed and so returns 128 + SIGKILL, which is 137.
int RunToExit(const std::string& path,
              const LaunchOptions& options = {},
              milliseconds timeout = milliseconds(10000)) {
  std::string error;
  int pid = LaunchProcess(path, options, &error);
  EXPECT_GT(pid, 0) << error;
  return pid > 0 ? WaitForExit(pid, timeout).exit_code : -1;
}

TEST(ProcessTest, ExitCodes) {
  struct Case {
    const char* name;
    std::string path;
    // Leaves out the program itself, which comes from the path. In the last case the shell takes
    // "sh" as $0 and the odd text as $1, which matches only if nothing splits or expands it on the
    // way.
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {"true", "/bin/true", {}, 0},
      {"false", "/bin/false", {}, 1},
      {"exit status", "/bin/sh", {"-c", "exit 42"}, 42},
      {"killed by signal", "/bin/sh", {"-c", "kill -KILL $$"}, 128 + SIGKILL},
      {"arguments kept whole",
       "/bin/sh",
       {"-c", "[ \"$1\" = 'a b;$(x)' ]", "sh", "a b;$(x)"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchOptions options;
    options.args = c.args;
    EXPECT_EQ(RunToExit(c.path, options), c.exit_code);
  }
}

TEST(ProcessTest, MissingProgramIsAnError) {
  std::string error;
  // The failure must surface from the launch call itself, not as a valid pid whose child then
  // exits at once.
  EXPECT_EQ(LaunchProcess("/nonexistent/program", {}, &error), -1);
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos) << error;
}

// The child gets its end of the channel as the promised descriptor, and
// nothing else of ours.
TEST(ProcessTest, InheritedDescriptor) {
  std::optional<std::pair<int, int>> pair = CreateSocketPair();
  ASSERT_TRUE(pair);
  auto [ours, theirs] = *pair;
  // The same descriptor number on both sides takes the other path.
  int same = fcntl(theirs, F_DUPFD_CLOEXEC, 5);
  ASSERT_GE(same, 0);
  ASSERT_LE(same, 9);  // The shell redirects single digits only.

  struct Case {
    int inherit_fd;
    int child_fd;
  } cases[] = {{theirs, 3}, {same, same}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child_fd);
    std::string fd = std::to_string(c.child_fd);
    LaunchOptions options;
    options.inherit_fd = c.inherit_fd;
    options.child_fd = c.child_fd;
    std::string script = "echo hi >&" + fd;
    // When our end happens to have the number promised to the child, that number is rightly open
    // there, so the check for a leak would fail wrongly and is left out.
    if (ours != c.child_fd) {
      script += " && [ ! -e /proc/$$/fd/" + std::to_string(ours) + " ]";
    }
    options.args = {"-c", script};
    EXPECT_EQ(RunToExit("/bin/sh", options), 0);
    char buffer[8] = {};
    // The child has already exited, but the socket keeps its three bytes, "hi" and the newline.
    // The buffer starts zeroed, so the text stays terminated.
    ASSERT_EQ(read(ours, buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "hi\n");
  }
  close(same);
  close(theirs);
  close(ours);
}

// Libraries open descriptors without close-on-exec (libcurl's wake-up
// socket pair); a child must not inherit them, with or without a channel.
TEST(ProcessTest, DescriptorsWithoutCloseOnExecStayHere) {
  // Plain pipe and F_DUPFD both leave close-on-exec unset, which is the condition under test.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // Above the channel's number, which the child does get.
  const int leaky[2] = {fcntl(pipe_fds[0], F_DUPFD, 20),
                        fcntl(pipe_fds[1], F_DUPFD, 20)};
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  ASSERT_GE(leaky[0], 0);
  ASSERT_GE(leaky[1], 0);
  std::optional<std::pair<int, int>> pair = CreateSocketPair();
  ASSERT_TRUE(pair);
  // -1 launches without a channel; the second round passes one.
  for (int inherit_fd : {-1, pair->second}) {
    SCOPED_TRACE(inherit_fd);
    LaunchOptions options;
    options.inherit_fd = inherit_fd;
    options.args = {"-c", "[ ! -e /proc/$$/fd/" + std::to_string(leaky[0]) +
                              " ] && [ ! -e /proc/$$/fd/" +
                              std::to_string(leaky[1]) + " ]"};
    EXPECT_EQ(RunToExit("/bin/sh", options), 0);
  }
  close(pair->first);
  close(pair->second);
  close(leaky[0]);
  close(leaky[1]);
}

// Whatever this process did to its own signals, the child starts clean.
TEST(ProcessTest, ChildSignalsAreReset) {
  // Ignored signals and the signal mask both survive fork and exec, so a launch has to undo each.
  // SIGTERM is ignored here and SIGINT blocked, to cover one of each kind.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_term {};
  sigaction(SIGTERM, &ignore, &old_term);
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  pthread_sigmask(SIG_BLOCK, &block, &old_mask);

  for (const char* signal_name : {"TERM", "INT"}) {
    SCOPED_TRACE(signal_name);
    LaunchOptions options;
    // If the signal were still ignored or blocked, the shell would go on to sleep and exit with 0,
    // well inside the ten-second timeout, so the test would fail rather than hang.
    options.args = {"-c", std::string("kill -") + signal_name + " $$; sleep 5"};
    int expected = 128 + (signal_name[0] == 'T' ? SIGTERM : SIGINT);
    EXPECT_EQ(RunToExit("/bin/sh", options), expected);
  }

  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
}

TEST(ProcessTest, WaitForExitKillsAfterTimeout) {
  std::string error;
  LaunchOptions options;
  options.args = {"30"};
  int pid = LaunchProcess("/bin/sleep", options, &error);
  ASSERT_GT(pid, 0) << error;
  // No value here means still running, but the same answer comes back below for a pid already
  // reaped. The caller has to remember which case it is in.
  EXPECT_EQ(TryReap(pid), std::nullopt);
  const WaitedExit waited = WaitForExit(pid, milliseconds(100));
  EXPECT_EQ(waited.exit_code, 128 + SIGKILL);
  EXPECT_TRUE(waited.killed);
  // Reaped: it is no longer our child.
  EXPECT_EQ(TryReap(pid), std::nullopt);
  // With no child left to wait for, the exit code is -1 and nothing counts as killed.
  const WaitedExit again = WaitForExit(pid, milliseconds(0));
  EXPECT_EQ(again.exit_code, -1);
  EXPECT_FALSE(again.killed);
}

// A helper launches `sleep 30` and exits; the sleeper must die with it.
// The check runs in a forked subreaper so the orphan is ours to reap and
// nothing outlives the test.
TEST(ProcessTest, ChildDiesWithParent) {
  pid_t reaper = fork();
  ASSERT_GE(reaper, 0);
  if (reaper == 0) {
    // Makes the orphaned sleeper a child of this process once the helper is gone; otherwise
    // waitpid could not collect it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    alarm(10);  // Never hang the suite.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
      _exit(10);
    }
    pid_t helper = fork();
    if (helper == 0) {
      LaunchOptions options;
      options.args = {"30"};
      int sleeper = LaunchProcess("/bin/sleep", options, nullptr);
      [[maybe_unused]] ssize_t n =
          write(pipe_fds[1], &sleeper, sizeof(sleeper));
      // Leaves without running the exit handlers or flushing the output buffers copied from the
      // test process by fork.
      _exit(0);
    }
    int sleeper = -1;
    if (read(pipe_fds[0], &sleeper, sizeof(sleeper)) != sizeof(sleeper) ||
        sleeper <= 0) {
      _exit(11);
    }
    int status = 0;
    // The helper is reaped first: by then its orphan has been handed over, so waiting for the
    // sleeper cannot come too early.
    waitpid(helper, &status, 0);
    if (waitpid(sleeper, &status, 0) != sleeper) {
      _exit(12);
    }
    // Each failing step has its own code from 10 to 13, which the parent's check prints. 13 means
    // the sleeper ended in some other way than by SIGKILL.
    _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(reaper, &status, 0), reaper);
  ASSERT_TRUE(WIFEXITED(status))
      << "reaper ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

class ResolveExecutableTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/velto_resolve_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    MakeFile("tool", 0755);
    MakeFile("both", 0755);
    MakeFile("both.exe", 0755);
    MakeFile("plain", 0644);
    MakeFile("plain.exe", 0644);
    std::filesystem::create_directory(dir_ + "/folder");
    std::filesystem::create_directories(dir_ + "/a/b");
    MakeFile("a/b/app", 0755);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The temporary stream closes the file at the end of its statement. The mode is then set by
  // chmod, which the umask does not affect. Parent directories must already exist.
  void MakeFile(const std::string& name, mode_t mode) {
    std::ofstream(dir_ + "/" + name) << "#!/bin/true\n";
    chmod((dir_ + "/" + name).c_str(), mode);
  }

  std::string dir_;
};

// The exact name wins, so both.exe is found as itself; only when it is absent is .exe dropped, in
// any case, which leads tool.EXE to tool. Directories and files without execute permission do not
// resolve.
TEST_F(ResolveExecutableTest, Table) {
  struct Case {
    const char* given;  // Relative to the directory, in Windows form.
    const char* expected;
  } cases[] = {
      {"\\tool", "/tool"},      {"\\tool.exe", "/tool"},
      {"\\tool.EXE", "/tool"},  {"\\both.exe", "/both.exe"},
      {"\\both", "/both"},      {"\\plain", nullptr},
      {"\\plain.exe", nullptr}, {"\\missing.exe", nullptr},
      {"\\folder", nullptr},    {"\\folder.exe", nullptr},
      {"\\tool.ex", nullptr},   {"\\a\\b\\app.exe", "/a/b/app"},
  };
  std::string windows_dir = dir_;
  std::replace(windows_dir.begin(), windows_dir.end(), '/', '\\');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::optional<std::string> resolved =
        ResolveExecutable(windows_dir + c.given);
    if (c.expected) {
      EXPECT_EQ(resolved, dir_ + c.expected);
    } else {
      EXPECT_EQ(resolved, std::nullopt);
    }
  }
}

TEST(ProcessTest, ExecutablePathIsThisProgram) {
  std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  // Compares the files themselves rather than their paths, so a different spelling or a symbolic
  // link still passes.
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

TEST(ProcessTest, TerminationSignalsReachThePipe) {
  // In a child, so this process keeps its own SIGTERM behaviour.
  EXPECT_EXIT(
      {
        int fd = TerminationSignalPipe();
        if (fd < 0 || TerminationSignalPipe() != fd) {
          // Asking again must return the same descriptor, not set up a second pipe.
          _exit(1);
        }
        char byte;
        if (read(fd, &byte, 1) != -1 || errno != EAGAIN) {
          // An empty pipe must report EAGAIN at once: the read end is non-blocking.
          _exit(2);
        }
        raise(SIGTERM);
        raise(SIGINT);
        if (read(fd, &byte, 1) != 1 || read(fd, &byte, 1) != 1) {
          // raise returns only after a handler has run, so both bytes must be waiting by now, one
          // for each signal.
          _exit(3);
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velto::os
