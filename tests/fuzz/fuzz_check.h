// A check that ends the run, so that libFuzzer keeps the input that broke it.
#ifndef TESTS_FUZZ_FUZZ_CHECK_H_
#define TESTS_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

namespace velto::fuzz {

[[noreturn]] inline void CheckFailed(const char* file,
                                     int line,
                                     const char* condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace velto::fuzz

#define FUZZ_CHECK(condition)                                     \
  do {                                                            \
    if (!(condition))                                             \
      ::velto::fuzz::CheckFailed(__FILE__, __LINE__, #condition); \
  } while (0)

#endif  // TESTS_FUZZ_FUZZ_CHECK_H_
