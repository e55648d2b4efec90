// The POSIX rule, over the codes process_linux.cc makes of wait statuses.
#include "platform/os/termination_status.h"

#include <signal.h>

namespace velto::os {

TerminationStatus TerminationStatusFromExit(int exit_code) {
  // A signal death arrives as 128 + the signal number; a program's own
  // exit(129..255) cannot be told from one.
  constexpr int kSignalBase = 128;
  if (exit_code == 0)
    return TerminationStatus::kNormal;
  if (exit_code == kSignalBase + SIGKILL)
    return TerminationStatus::kKilled;
  if (exit_code > kSignalBase)
    return TerminationStatus::kCrashed;
  return TerminationStatus::kAbnormal;
}

}  // namespace velto::os
