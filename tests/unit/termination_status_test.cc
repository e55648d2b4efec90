// The Linux rule, over exit codes as real children give them and over the
// edges of the code. The Windows rule's table is tests/windows/.
#include "platform/os/termination_status.h"

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/os/process.h"

namespace velto::os {
namespace {

using std::chrono::milliseconds;

// Long enough for any of these shells to end by itself; WaitForExit kills
// only the one that sleeps.
constexpr milliseconds kRunLimit(30000);
constexpr milliseconds kKillAfter(100);

TEST(LinuxTerminationStatusTest, RealChildren) {
  struct Case {
    const char* name;
    const char* script;
    milliseconds wait;
    TerminationStatus status;
    // WaitForExit's own kill ended it, not the child or anyone else.
    bool killed_by_wait;
    const char* crash_cause;
  } cases[] = {
      {"exits 0", "exit 0", kRunLimit, TerminationStatus::kNormal, false, ""},
      {"exits 3", "exit 3", kRunLimit, TerminationStatus::kAbnormal, false, ""},
      {"faults", "kill -SEGV $$", kRunLimit, TerminationStatus::kCrashed, false,
       "signal 11 (SIGSEGV)"},
      {"aborts", "kill -ABRT $$", kRunLimit, TerminationStatus::kCrashed, false,
       "signal 6 (SIGABRT)"},
      {"SIGKILL from anyone", "kill -KILL $$", kRunLimit,
       TerminationStatus::kKilled, false, ""},
      {"SIGTERM from anyone", "kill -TERM $$", kRunLimit,
       TerminationStatus::kKilled, false, ""},
      {"killed by WaitForExit", "exec sleep 30", kKillAfter,
       TerminationStatus::kKilled, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchOptions options;
    options.args = {"-c", c.script};
    std::string error;
    const int pid = LaunchProcess("/bin/sh", options, &error);
    ASSERT_GT(pid, 0) << error;
    const WaitedExit waited = WaitForExit(pid, c.wait);
    const int code = waited.exit_code;
    EXPECT_EQ(TerminationStatusFromExit(code), c.status) << "code " << code;
    EXPECT_EQ(waited.killed, c.killed_by_wait);
    if (c.status == TerminationStatus::kCrashed) {
      EXPECT_EQ(CrashCause(code), c.crash_cause);
    }
  }
}

TEST(LinuxTerminationStatusTest, EdgesOfTheCode) {
  struct Case {
    int code;
    TerminationStatus status;
  } cases[] = {
      // WaitForExit's answer for a process that is not its child.
      {-1, TerminationStatus::kAbnormal},
      {1, TerminationStatus::kAbnormal},
      // exit(128) is the last code no signal gives.
      {128, TerminationStatus::kAbnormal},
      // A request to end from outside is a kill, a Ctrl+C too: the
      // terminal sends it to the renderers as well.
      {128 + SIGINT, TerminationStatus::kKilled},
      // Any other signal reads as a crash.
      {128 + SIGHUP, TerminationStatus::kCrashed},
      {128 + SIGPIPE, TerminationStatus::kCrashed},
      {255, TerminationStatus::kCrashed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminationStatusFromExit(c.code), c.status) << "code " << c.code;
  }
}

// A signal without a name still tells its number.
TEST(LinuxTerminationStatusTest, CrashCauseOfAnUnnamedSignal) {
  EXPECT_EQ(CrashCause(128 + 127), "signal 127");
}

}  // namespace
}  // namespace velto::os
