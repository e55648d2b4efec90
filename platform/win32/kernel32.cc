// kernel32 calls: the unhandled-exception filter, the module path and the
// thread's last error.
#include <signal.h>
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "platform/common/mutex.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_annotations.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/win32/module_file_name_for_testing.h"

namespace {

// One value per thread, so a failure on one thread never overwrites the code another is about to
// read.
thread_local DWORD g_last_error = ERROR_SUCCESS;

// Atomic because a signal handler may read it while another thread swaps the filter. Null means
// that no filter is set.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// Set once the filter has seen a crash, so a second fault (or the abort
// that follows a declined std::terminate) goes straight to the default.
std::atomic<bool> g_filter_entered{false};
std::terminate_handler g_previous_terminate = nullptr;

velto::Mutex g_module_file_name_mutex;
std::optional<std::wstring> g_module_file_name_for_testing
    GUARDED_BY(g_module_file_name_mutex);

// The choice rests on the signal number alone, so any SIGFPE reads as an integer division by zero.
// Signals without a case, SIGABRT among them, get the code that OnTerminate uses too.
DWORD ExceptionCodeForSignal(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
    case SIGBUS:
      return EXCEPTION_ACCESS_VIOLATION;
    case SIGFPE:
      return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case SIGILL:
      return EXCEPTION_ILLEGAL_INSTRUCTION;
    default:
      return STATUS_STACK_BUFFER_OVERRUN;
  }
}

// Async-signal-safe. True when the filter chose to end the process.
bool RunFilter(DWORD code) {
  // Test and set are one step, so when two threads crash together only one of them runs the
  // filter.
  if (g_filter_entered.exchange(true)) {
    return false;
  }
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  if (!filter) {
    return false;
  }
  EXCEPTION_RECORD record{};
  record.ExceptionCode = code;
  // The filter receives the code but no thread context, and the record's other fields are zero.
  // Both structures live on the stack, as allocating is not allowed in a signal handler.
  EXCEPTION_POINTERS pointers{&record, nullptr};
  // Resuming after a fatal signal is not possible, so
  // EXCEPTION_CONTINUE_EXECUTION is read as EXCEPTION_CONTINUE_SEARCH.
  return filter(&pointers) == EXCEPTION_EXECUTE_HANDLER;
}

void OnCrash(int signal_number) {
  if (RunFilter(ExceptionCodeForSignal(signal_number))) {
    // _exit skips atexit handlers and static destructors, which must not run inside a signal
    // handler. The status follows the shell convention: signal 11 gives 139.
    _exit(128 + signal_number);
  }
}

void OnTerminate() {
  if (RunFilter(STATUS_STACK_BUFFER_OVERRUN)) {
    _exit(128 + SIGABRT);
  }
  if (g_previous_terminate) {
    g_previous_terminate();
  }
  // Reached when there is no earlier handler or it returns; a terminate handler must not return to
  // its caller.
  std::abort();
}

// An override set for testing wins over the real executable path. Nullopt means that the path
// could not be found.
std::optional<std::wstring> ModulePath() {
  {
    velto::MutexLock lock(&g_module_file_name_mutex);
    if (g_module_file_name_for_testing) {
      return g_module_file_name_for_testing;
    }
  }
  std::string path = velto::os::ExecutablePath();
  if (path.empty()) {
    return std::nullopt;
  }
  return velto::UTF8ToWide(path);
}

}  // namespace

namespace velto::win32 {

// Passing nullopt brings the real path back.
void SetModuleFileNameForTesting(std::optional<std::wstring> path) {
  velto::MutexLock lock(&g_module_file_name_mutex);
  g_module_file_name_for_testing = std::move(path);
}

}  // namespace velto::win32

LPTOP_LEVEL_EXCEPTION_FILTER WINAPI
SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  velto::Trace(velto::trace_events::ApiEvent("SetUnhandledExceptionFilter"));
  // The filter is stored before the handlers go in, so a crash right after installation already
  // finds it. Passing null clears the filter but leaves the handlers installed.
  LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
  static std::once_flag installed;
  std::call_once(installed, [] {
    velto::os::InstallCrashHandler(&OnCrash);
    g_previous_terminate = std::set_terminate(&OnTerminate);
  });
  return previous;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR filename, DWORD size) {
  if (module) {
    return 0;
  }
  std::optional<std::wstring> path = ModulePath();
  if (!path) {
    return 0;
  }
  // Has to come before the comparison below: DWORD is unsigned, so size - 1 would wrap to its
  // maximum and any path would seem to fit.
  if (size == 0) {
    g_last_error = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  // One place is kept for the terminator. A path of 10 characters fits a size of 11 and returns
  // 10; with a size of 10 it is cut to 9 characters plus the terminator and also returns 10, so
  // callers tell the cases apart by comparing the result with size or by the last error.
  if (path->size() <= size - 1) {
    std::copy(path->begin(), path->end(), filename);
    filename[path->size()] = L'\0';
    g_last_error = ERROR_SUCCESS;
    return static_cast<DWORD>(path->size());
  }
  std::copy_n(path->begin(), size - 1, filename);
  filename[size - 1] = L'\0';
  g_last_error = ERROR_INSUFFICIENT_BUFFER;
  return size;
}

DWORD WINAPI GetLastError() {
  return g_last_error;
}

void WINAPI SetLastError(DWORD error) {
  g_last_error = error;
}
