// Termination and right-click signals as pipes, and the crash handler; one
// implementation file per OS.
#ifndef PLATFORM_OS_SIGNALS_H_
#define PLATFORM_OS_SIGNALS_H_

namespace velto::os {

// After this, SIGTERM and SIGINT write one byte to a pipe instead of ending
// the process. Returns the pipe's read end (non-blocking); the same one on
// every call. On Windows a console's Ctrl+C and Ctrl+Break set an event,
// whose handle this returns (a user closes a window with WM_CLOSE).
int TerminationSignalPipe();

// After this, SIGUSR1 writes one byte to a pipe of its own: on Linux it is
// a user's right click on the browser's window. Returns the pipe's read end
// (non-blocking); the same one on every call. -1 on Windows, where a right
// click is a message to the window.
int RightClickSignalPipe();

// How many signals have come on a signal pipe since the last call (on
// Windows, 1 for any number); they are taken, so the pipe is no longer
// readable.
int TakeSignals(int fd);

// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) call |on_crash|
// with the signal number on an alternate stack. It must be
// async-signal-safe; if it returns, the signal's default action follows.
void InstallCrashHandler(void (*on_crash)(int signal_number));

}  // namespace velto::os

#endif  // PLATFORM_OS_SIGNALS_H_
