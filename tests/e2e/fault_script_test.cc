// Pages whose script fails: errors a renderer lives through become console
// errors, and running out of heap ends the renderer, never the host.

#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

struct FailingPage {
  const char* name;
  const char* page;
  // Console errors, in order, each matched as a prefix.
  std::vector<std::string> errors;
  // What the page sends once its failures are behind it.
  const char* after;
};

const FailingPage kFailingPages[] = {
    {"Throws",
     "fault_throw.html",
     {"Uncaught Error: thrown at the top", "Uncaught 42",
      "Uncaught TypeError: Cannot read properties of null"},
     "after:throw"},
    {"RecursesWithoutEnd",
     "fault_recursion.html",
     {"Uncaught RangeError: Maximum call stack size exceeded",
      "Uncaught RangeError: Maximum call stack size exceeded"},
     "after:recursion"},
};

class FailingScriptTest : public HostTest,
                          public ::testing::WithParamInterface<FailingPage> {};

TEST_P(FailingScriptTest, RendererReportsItAndGoesOn) {
  const HostRun run = RunPage(GetParam().page);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", GetParam().after}}));
  const std::vector<std::string> errors = ConsoleErrors(run.events);
  ASSERT_EQ(errors.size(), GetParam().errors.size()) << run.description;
  for (size_t i = 0; i < errors.size(); ++i)
    EXPECT_TRUE(errors[i].starts_with(GetParam().errors[i])) << errors[i];
  EXPECT_TRUE(Filter(run.events, "renderer.terminated").empty());
}

INSTANTIATE_TEST_SUITE_P(,
                         FailingScriptTest,
                         ::testing::ValuesIn(kFailingPages),
                         [](const auto& info) { return info.param.name; });

class FaultScriptTest : public TypedHostTest {};

// At V8's heap limit the renderer crashes through the crash filter, as any
// renderer crash does: silently, with the abort's exit code; the browser
// reports a crash and stays, and velto-host ends when told to, with the
// status of a run whose renderer crashed.
TEST_F(FaultScriptTest, HeapLimitEndsTheRendererNotTheHost) {
  ExpectRendererEnds(RendererEnd::kCrashed);
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("fault_heap.html").string()});
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForOutput(host, "allocating")) << host->Describe();
  // V8 takes its time filling a heap of its default size.
  const std::optional<Events> events = trace().WaitFor(
      [](const Events& events) { return !Terminations(events, 1).empty(); },
      6 * kTimeout);
  ASSERT_TRUE(events) << host->Describe();
  const Events terminated = Terminations(*events, 1);
  ASSERT_EQ(terminated.size(), 1u);
  EXPECT_EQ(terminated[0].value("status", -1), kStatusCrashed);
  EXPECT_EQ(terminated[0].value("code", -1), 128 + SIGABRT);
  EXPECT_EQ(Filter(*events, "renderer.out_of_memory").size(), 1u);

  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 4) << run.description;
  // Nothing of V8's heap report: velto-host's line alone.
  EXPECT_EQ(run.stderr_text, RendererLinePrefix(RendererPids(run.events)[0]) +
                                 "crashed: signal 6 (SIGABRT)\n");
}

}  // namespace
}  // namespace velto::e2e
