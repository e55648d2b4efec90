// The POSIX rule, over the codes process_linux.cc makes of wait statuses.
#include "platform/os/termination_status.h"

#include <signal.h>
#include <string.h>

namespace velto::os {
namespace {

// A signal death arrives as 128 + the signal number; a program's own
// exit(129..255) cannot be told from one.
constexpr int kSignalBase = 128;

}  // namespace

TerminationStatus TerminationStatusFromExit(int exit_code) {
  if (exit_code == 0)
    return TerminationStatus::kNormal;
  switch (exit_code - kSignalBase) {
    // Asked to end from outside, not a fault of its own.
    case SIGKILL:
    case SIGTERM:
    case SIGINT:
      return TerminationStatus::kKilled;
    default:
      break;
  }
  if (exit_code > kSignalBase)
    return TerminationStatus::kCrashed;
  return TerminationStatus::kAbnormal;
}

std::string CrashCause(int exit_code) {
  const int signal_number = exit_code - kSignalBase;
  std::string cause = "signal " + std::to_string(signal_number);
  if (const char* name = sigabbrev_np(signal_number))
    cause += std::string(" (SIG") + name + ")";
  return cause;
}

}  // namespace velto::os
