// The Windows rule's table. It runs under Wine with the Windows tests and,
// since the rule needs nothing of Windows, in the Linux suite too.
#include "platform/os/termination_status.h"

#include <cstdint>

#include "gtest/gtest.h"

namespace velto::os {
namespace {

TEST(WindowsTerminationStatusTest, Table) {
  struct Case {
    const char* name;
    uint32_t code;
    TerminationStatus status;
  } cases[] = {
      {"exit 0", 0, TerminationStatus::kNormal},
      {"exit 1", 1, TerminationStatus::kAbnormal},
      {"STILL_ACTIVE", 259, TerminationStatus::kAbnormal},
      {"this platform's TerminateProcess", kKilledExitCode,
       TerminationStatus::kKilled},
      // An application's other codes of its own are ordinary exits.
      {"bit 29 alone", 0x20000000, TerminationStatus::kAbnormal},
      {"another application code", kKilledExitCode + 1,
       TerminationStatus::kAbnormal},
      {"access violation", 0xC0000005, TerminationStatus::kCrashed},
      {"illegal instruction", 0xC000001D, TerminationStatus::kCrashed},
      {"stack overflow", 0xC00000FD, TerminationStatus::kCrashed},
      {"stack buffer overrun, abort", 0xC0000409, TerminationStatus::kCrashed},
      {"unhandled C++ exception", 0xE06D7363, TerminationStatus::kCrashed},
      {"exit -1", 0xFFFFFFFF, TerminationStatus::kCrashed},
      {"breakpoint", 0x80000003, TerminationStatus::kCrashed},
      {"32-bit breakpoint on 64-bit Windows", 0x4000001F,
       TerminationStatus::kCrashed},
      // The highest code below the error severity, and a warning that is not
      // a breakpoint.
      {"0xBFFFFFFF", 0xBFFFFFFF, TerminationStatus::kAbnormal},
      {"buffer overflow warning", 0x80000005, TerminationStatus::kAbnormal},
  };
  for (const Case& c : cases) {
    // As TryReap and WaitForExit pass the DWORD on.
    EXPECT_EQ(TerminationStatusFromExit(static_cast<int>(c.code)), c.status)
        << c.name;
  }
}

// The code as Windows' own tools print it, all eight digits.
TEST(WindowsTerminationStatusTest, CrashCauseIsTheCodeInHex) {
  EXPECT_EQ(CrashCause(static_cast<int>(0xC0000005)), "exception 0xC0000005");
  EXPECT_EQ(CrashCause(static_cast<int>(0x80000003)), "exception 0x80000003");
  EXPECT_EQ(CrashCause(static_cast<int>(0x4000001F)), "exception 0x4000001F");
}

}  // namespace
}  // namespace velto::os
