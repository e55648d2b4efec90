// A page that never lets go (spinning in its leave-page handler, or in any
// script) cannot hold a close for ever: after a bounded wait the browser
// closes without the page's answer and ends its renderer.

#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

constexpr int kExitSigkill = 128 + SIGKILL;

struct HungCase {
  const char* name;
  const char* page;
  // The browser role (closed as a user would) rather than velto-host.
  bool browser_role;
};

void PrintTo(const HungCase& c, std::ostream* os) {
  *os << c.name;
}

class HungPageTest : public TypedHostTest,
                     public ::testing::WithParamInterface<HungCase> {
 protected:
  HungPageTest() { ExpectRendererEnds(RendererEnd::kUnloadTimeout); }
};

TEST_P(HungPageTest, CloseGoesAheadAfterABoundedWait) {
  const std::string url = "--url=file://" + PagePath(GetParam().page).string();
  ChildProcess* process =
      GetParam().browser_role ? Start({url}) : StartTypedHost({url});
  ASSERT_TRUE(process);
  // The page's script runs (and, once the call is sent, spins or waits).
  WaitForEvent("process.message", process);
  ASSERT_FALSE(HasFailure());

  Events events;
  if (GetParam().browser_role) {
    ASSERT_EQ(CloseAndWait(process), 0) << process->Describe();
    events = trace().Read();
  } else {
    Type(Command("close"));
    const HostRun run = Finish(process);
    // The platform's kill is said, and leaves the status alone.
    EXPECT_EQ(run.exit_code, 0) << run.description;
    EXPECT_EQ(run.stderr_text, RendererLinePrefix(RendererPids(run.events)[0]) +
                                   "ended by the platform: unload timeout\n");
    events = run.events;
  }
  EXPECT_EQ(Filter(events, "browser.unload_timeout").size(), 1u)
      << Dump(events);
  EXPECT_EQ(Filter(events, "browser.close").size(), 1u) << Dump(events);
  const Events exits = Filter(events, "process.exit", process->pid());
  ASSERT_EQ(exits.size(), 1u) << Dump(events);
  EXPECT_EQ(exits[0].value("code", -1), kExitSigkill);
  // Closing is not the renderer failing.
  EXPECT_TRUE(Terminations(events, 1).empty()) << Dump(events);
}

INSTANTIATE_TEST_SUITE_P(
    ,
    HungPageTest,
    ::testing::Values(
        HungCase{"LeavePageHandlerHostTool", "hung_unload.html", false},
        HungCase{"BusyScriptHostTool", "host_busy.html", false},
        HungCase{"LeavePageHandlerBrowserRole", "hung_unload.html", true},
        HungCase{"BusyScriptBrowserRole", "host_busy.html", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::e2e
