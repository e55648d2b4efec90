// Termination and crash signals on Windows. A console's Ctrl+C and
// Ctrl+Break stand for SIGINT and SIGTERM; they come on a thread of their
// own, which sets an event that the UI loop waits on.
#include <windows.h>

#include <csignal>
#include <initializer_list>

#include "platform/os/signals.h"

namespace velto::os {
namespace {

void (*g_on_crash)(int) = nullptr;

void OnCrashSignal(int signal_number) {
  if (g_on_crash)
    g_on_crash(signal_number);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

HANDLE g_termination_event = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
    return FALSE;
  SetEvent(g_termination_event);
  return TRUE;
}

}  // namespace

int TerminationSignalPipe() {
  // A GUI process has no console, so only its window closes it (WM_CLOSE).
  static const int event = [] {
    g_termination_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_termination_event || !SetConsoleCtrlHandler(&OnConsoleControl, TRUE))
      return -1;
    return static_cast<int>(HandleToLong(g_termination_event));
  }();
  return event;
}

int TakeSignals(int fd) {
  // One event for any number of presses.
  const HANDLE event = LongToHandle(fd);
  if (WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
    return 0;
  ResetEvent(event);
  return 1;
}

int RightClickSignalPipe() {
  // No such signal: a right click there is a message to the window.
  return -1;
}

void InstallCrashHandler(void (*on_crash)(int signal_number)) {
  g_on_crash = on_crash;
  for (int signal_number : {SIGSEGV, SIGFPE, SIGILL, SIGABRT})
    std::signal(signal_number, &OnCrashSignal);
}

}  // namespace velto::os
