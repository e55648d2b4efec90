// Where the end-to-end tests find what they run, and how they look at it.
#ifndef TESTS_E2E_TEST_ENV_H_
#define TESTS_E2E_TEST_ENV_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace velto::e2e {

// Generous: a loaded CI machine must not turn waiting into failing, and a
// sanitizer slows every process several times over.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::milliseconds kTimeout{60'000};
#else
inline constexpr std::chrono::milliseconds kTimeout{10'000};
#endif

// The built veltoRenderer, canonical.
std::filesystem::path RendererPath();

// The repository root.
std::filesystem::path SourceDir();

// True while |pid| is a process that has not yet ended; a zombie has ended.
bool IsProcessAlive(pid_t pid);

}  // namespace velto::e2e

#endif  // TESTS_E2E_TEST_ENV_H_
