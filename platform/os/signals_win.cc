// Termination and crash signals on Windows.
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

}  // namespace

int TerminationSignalPipe() {
  // A GUI process gets no SIGTERM; its user closes a window (WM_CLOSE).
  return -1;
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
