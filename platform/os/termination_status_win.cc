// The Windows rule, over GetExitCodeProcess's codes. A process that an
// exception ends exits with the exception's NTSTATUS code. Nothing here needs
// <windows.h>, so the Linux suite tests this file too.
#include "platform/os/termination_status.h"

#include <cstdio>

namespace velto::os {
namespace {

// The two top bits of an NTSTATUS code are its severity; both set is an
// error, which every fault and unhandled C++ exception carries.
constexpr uint32_t kErrorSeverity = 0xC0000000;
// Breakpoints are warnings, yet one nothing handles ends the process too:
// STATUS_BREAKPOINT, and STATUS_WX86_BREAKPOINT in a 32-bit process on 64-bit
// Windows.
constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kWx86Breakpoint = 0x4000001F;

}  // namespace

TerminationStatus TerminationStatusFromExit(int exit_code) {
  // The DWORD that TryReap and WaitForExit pass on as an int.
  const auto code = static_cast<uint32_t>(exit_code);
  if (code == 0)
    return TerminationStatus::kNormal;
  if (code == kKilledExitCode)
    return TerminationStatus::kKilled;
  if (code >= kErrorSeverity || code == kBreakpoint || code == kWx86Breakpoint)
    return TerminationStatus::kCrashed;
  return TerminationStatus::kAbnormal;
}

std::string CrashCause(int exit_code) {
  // NTSTATUS codes are read in hexadecimal, as Windows' own tools print
  // them.
  char code[sizeof("0x12345678")];
  std::snprintf(code, sizeof(code), "0x%08X",
                static_cast<unsigned int>(static_cast<uint32_t>(exit_code)));
  return std::string("exception ") + code;
}

}  // namespace velto::os
