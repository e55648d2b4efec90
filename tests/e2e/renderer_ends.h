// What the harness checks after every test: how each renderer ended, read
// from the event log, and whether a program's standard error holds a
// sanitizer's report.
#ifndef TESTS_E2E_RENDERER_ENDS_H_
#define TESTS_E2E_RENDERER_ENDS_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/trace_file.h"

namespace velto::e2e {

// The ways a renderer ends other than by its own exit with 0.
enum class RendererEnd {
  kCrashed,
  // Its own exit with another code (a sanitizer's exit code, for one).
  kExitCode,
  // Killed from outside (SIGKILL, SIGTERM, SIGINT).
  kKilled,
  // The platform's kills, with their reasons.
  kUnloadTimeout,
  kProtocolError,
  kExitTimeout,
  // Started, and no end recorded: its browser process died first, or the
  // test ended with both still running.
  kUnrecorded,
};

const char* RendererEndName(RendererEnd end);

// One renderer that did not end by its own exit with 0.
struct AbnormalEnd {
  int pid = -1;
  // The browser process that started it.
  int browser_process = -1;
  RendererEnd end = RendererEnd::kUnrecorded;
  // Its process.exit event; null when unrecorded.
  nlohmann::json exit;
};

// Every renderer started in |events| that did not end by its own exit with
// 0, in launch order.
std::vector<AbnormalEnd> AbnormalRendererEnds(const Events& events);

// How many renderers ended each way.
using RendererEndCounts = std::map<RendererEnd, int>;
RendererEndCounts CountEnds(const std::vector<AbnormalEnd>& ends);
std::string Describe(const RendererEndCounts& counts);

// The first line of a sanitizer's report in |text| (AddressSanitizer,
// LeakSanitizer, ThreadSanitizer, UndefinedBehaviorSanitizer), if any.
std::optional<std::string> FindSanitizerReport(std::string_view text);

}  // namespace velto::e2e

#endif  // TESTS_E2E_RENDERER_ENDS_H_
