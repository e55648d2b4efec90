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
  } cases[] = {
      {"exits 0", "exit 0", kRunLimit, TerminationStatus::kNormal},
      {"exits 3", "exit 3", kRunLimit, TerminationStatus::kAbnormal},
      {"faults", "kill -SEGV $$", kRunLimit, TerminationStatus::kCrashed},
      {"aborts", "kill -ABRT $$", kRunLimit, TerminationStatus::kCrashed},
      {"SIGKILL from anyone", "kill -KILL $$", kRunLimit,
       TerminationStatus::kKilled},
      {"killed by WaitForExit", "exec sleep 30", kKillAfter,
       TerminationStatus::kKilled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchOptions options;
    options.args = {"-c", c.script};
    std::string error;
    const int pid = LaunchProcess("/bin/sh", options, &error);
    ASSERT_GT(pid, 0) << error;
    const int code = WaitForExit(pid, c.wait);
    EXPECT_EQ(TerminationStatusFromExit(code), c.status) << "code " << code;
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
      {128 + SIGHUP, TerminationStatus::kCrashed},
      // Any other signal, SIGTERM included, reads as a crash.
      {128 + SIGTERM, TerminationStatus::kCrashed},
      {255, TerminationStatus::kCrashed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminationStatusFromExit(c.code), c.status) << "code " << c.code;
  }
}

}  // namespace
}  // namespace velto::os
