// Termination, right-click and crash signals.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <memory>

#include "platform/os/signals.h"

namespace velto::os {

namespace {

constexpr size_t kAltStackSize = size_t{64} * 1024;

std::atomic<int> g_termination_write_fd{-1};
std::atomic<int> g_right_click_write_fd{-1};
std::atomic<void (*)(int)> g_on_crash{nullptr};

// The first thread to install the crash handler uses this buffer; it is
// never freed, so a crash during exit still has a stack to run on.
alignas(16) std::byte g_first_alt_stack[kAltStackSize];
std::atomic<bool> g_first_alt_stack_taken{false};

void WriteByte(const std::atomic<int>& fd) {
  int saved_errno = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n =
      write(fd.load(std::memory_order_relaxed), &byte, 1);
  errno = saved_errno;
}

void OnTerminationSignal(int) {
  WriteByte(g_termination_write_fd);
}

void OnRightClickSignal(int) {
  WriteByte(g_right_click_write_fd);
}

// The write end is stored before the handler can run.
int MakeSignalPipe(std::atomic<int>& write_fd,
                   void (*handler)(int),
                   std::initializer_list<int> signal_numbers) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return -1;
  }
  write_fd.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : signal_numbers) {
    sigaction(signal_number, &action, nullptr);
  }
  return fds[0];
}

void OnCrashSignal(int signal_number, siginfo_t*, void*) {
  if (void (*on_crash)(int) = g_on_crash.load()) {
    on_crash(signal_number);
  }
  // The signal stays blocked while this handler runs, so it is delivered
  // with its default action as soon as the handler returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

void EnsureAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
    return;
  }
  static thread_local std::unique_ptr<std::byte[]> own_stack;
  stack_t stack{};
  stack.ss_size = kAltStackSize;
  if (!g_first_alt_stack_taken.exchange(true)) {
    stack.ss_sp = g_first_alt_stack;
  } else {
    own_stack = std::make_unique<std::byte[]>(kAltStackSize);
    stack.ss_sp = own_stack.get();
  }
  sigaltstack(&stack, nullptr);
}

}  // namespace

int TerminationSignalPipe() {
  static const int read_fd = MakeSignalPipe(
      g_termination_write_fd, OnTerminationSignal, {SIGTERM, SIGINT});
  return read_fd;
}

int RightClickSignalPipe() {
  static const int read_fd =
      MakeSignalPipe(g_right_click_write_fd, OnRightClickSignal, {SIGUSR1});
  return read_fd;
}

int TakeSignals(int fd) {
  char buffer[16];
  int signals = 0;
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0 ||
         (n < 0 && errno == EINTR)) {
    signals += n > 0 ? static_cast<int>(n) : 0;
  }
  return signals;
}

void InstallCrashHandler(void (*on_crash)(int signal_number)) {
  g_on_crash.store(on_crash);
  EnsureAltStack();
  struct sigaction action {};
  action.sa_sigaction = OnCrashSignal;
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace velto::os
