// SetUnhandledExceptionFilter over real crashes, each in a child process.
#include <signal.h>
#include <sys/resource.h>

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <thread>

#include "gtest/gtest.h"

namespace {

// The code the filter accepts; any other code is declined, so a wrong
// mapping shows up as a death by signal instead of the filter's exit.
DWORD g_expected_code = 0;

LONG WINAPI AcceptExpected(EXCEPTION_POINTERS* pointers) {
  return pointers && pointers->ExceptionRecord &&
                 pointers->ExceptionRecord->ExceptionCode == g_expected_code
             ? EXCEPTION_EXECUTE_HANDLER
             : EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI Decline(EXCEPTION_POINTERS*) {
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI AskToContinue(EXCEPTION_POINTERS*) {
  return EXCEPTION_CONTINUE_EXECUTION;
}

void NoCoreDumps() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// The faults are the point; the undefined-behaviour checker would report
// them before the signal does.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull() {
  volatile int* volatile pointer = nullptr;
  *pointer = 1;
}

__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  // Both volatile: the compiler may otherwise turn 1 / x into a compare.
  volatile int numerator = 7;
  volatile int zero = 0;
  volatile int result = numerator / zero;
  (void)result;
}

class CrashFilterTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CrashFilterTest, ExecuteHandlerEndsSilently) {
  struct Case {
    const char* name;
    void (*crash)();
    DWORD code;
    int signal_number;
  } cases[] = {
      {"null write", WriteThroughNull, EXCEPTION_ACCESS_VIOLATION, SIGSEGV},
      {"raise SIGSEGV", [] { raise(SIGSEGV); }, EXCEPTION_ACCESS_VIOLATION,
       SIGSEGV},
      {"raise SIGBUS", [] { raise(SIGBUS); }, EXCEPTION_ACCESS_VIOLATION,
       SIGBUS},
      {"divide by zero", DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO, SIGFPE},
      {"raise SIGILL", [] { raise(SIGILL); }, EXCEPTION_ILLEGAL_INSTRUCTION,
       SIGILL},
      {"abort", [] { std::abort(); }, STATUS_STACK_BUFFER_OVERRUN, SIGABRT},
      {"std::terminate", [] { std::terminate(); }, STATUS_STACK_BUFFER_OVERRUN,
       SIGABRT},
      {"uncaught exception",
       [] {
         std::thread([] { throw std::runtime_error("unhandled"); }).join();
       },
       STATUS_STACK_BUFFER_OVERRUN, SIGABRT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_expected_code = c.code;
    EXPECT_EXIT(
        {
          NoCoreDumps();
          SetUnhandledExceptionFilter(AcceptExpected);
          c.crash();
        },
        testing::ExitedWithCode(128 + c.signal_number), "^$");
  }
}

// Declining, or asking to resume after a fatal signal, leaves the default
// action: the process dies of the signal.
TEST_F(CrashFilterTest, DeclinedCrashDiesOfTheSignal) {
  for (auto filter : {Decline, AskToContinue}) {
    EXPECT_EXIT(
        {
          NoCoreDumps();
          SetUnhandledExceptionFilter(filter);
          WriteThroughNull();
        },
        testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(
        {
          NoCoreDumps();
          SetUnhandledExceptionFilter(filter);
          std::terminate();
        },
        testing::KilledBySignal(SIGABRT), "");
  }
}

TEST_F(CrashFilterTest, ReturnsThePreviousFilter) {
  EXPECT_EXIT(
      {
        bool ok = SetUnhandledExceptionFilter(Decline) == nullptr &&
                  SetUnhandledExceptionFilter(AcceptExpected) == Decline &&
                  SetUnhandledExceptionFilter(nullptr) == AcceptExpected;
        _exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
