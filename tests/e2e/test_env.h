// Where the end-to-end tests find what they run, and how they look at it.
#ifndef TESTS_E2E_TEST_ENV_H_
#define TESTS_E2E_TEST_ENV_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/common/sanitizer_build.h"

namespace velto::e2e {

inline constexpr bool kUnderSanitizer = kSanitizerBuild;

// Generous: a loaded CI machine must not turn waiting into failing, and a
// sanitizer slows every process several times over (a run that takes 45 s
// under TSan on 15 idle cores takes longer on two busy ones).
inline constexpr std::chrono::milliseconds kTimeout{kUnderSanitizer ? 120'000
                                                                    : 10'000};

// velto-host's own limit on a run: long enough that the harness, waiting
// kTimeout, gives up first, with its own message.
inline constexpr std::chrono::seconds kRunTimeout =
    std::chrono::duration_cast<std::chrono::seconds>(2 * kTimeout);

// The velto-host switch that sets kRunTimeout.
inline std::string RunTimeoutSwitch() {
  return "--timeout=" + std::to_string(kRunTimeout.count());
}

// The built veltoRenderer, canonical.
std::filesystem::path RendererPath();

// The repository root.
std::filesystem::path SourceDir();

// True while |pid| is a process that has not yet ended; a zombie has ended.
bool IsProcessAlive(pid_t pid);

}  // namespace velto::e2e

#endif  // TESTS_E2E_TEST_ENV_H_
