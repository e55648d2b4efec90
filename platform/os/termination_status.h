// How a child process ended, read from its exit code by this OS's rule.
#ifndef PLATFORM_OS_TERMINATION_STATUS_H_
#define PLATFORM_OS_TERMINATION_STATUS_H_

#include <cstdint>
#include <string>

namespace velto::os {

enum class TerminationStatus {
  // It exited by itself with 0.
  kNormal,
  // It exited by itself with another code.
  kAbnormal,
  // It was made to end: by WaitForExit, or on Linux by anyone's SIGKILL,
  // SIGTERM or SIGINT (a Ctrl+C at the terminal reaches the renderers too).
  kKilled,
  // A fault, or an exception nothing handled, ended it.
  kCrashed,
};

// "normal", "abnormal", "killed", "crashed": the event log's names.
constexpr const char* TerminationStatusName(TerminationStatus status) {
  switch (status) {
    case TerminationStatus::kNormal:
      return "normal";
    case TerminationStatus::kAbnormal:
      return "abnormal";
    case TerminationStatus::kKilled:
      return "killed";
    case TerminationStatus::kCrashed:
      return "crashed";
  }
  return "abnormal";
}

// On Windows, the exit code WaitForExit gives TerminateProcess. Bit 29 marks
// a code as an application's own, so neither a system status nor a program's
// ordinary exit code reads as this platform's kill.
inline constexpr uint32_t kKilledExitCode = 0x20000001;

// |exit_code| as TryReap and WaitForExit give it.
TerminationStatus TerminationStatusFromExit(int exit_code);

// What ended a child that |exit_code| says crashed, as people read it:
// "signal 11 (SIGSEGV)" on Linux, "exception 0xC0000005" on Windows.
std::string CrashCause(int exit_code);

}  // namespace velto::os

#endif  // PLATFORM_OS_TERMINATION_STATUS_H_
