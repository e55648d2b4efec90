// The page's console under velto-host (tests/support/console_page.h): each
// message at the levels --console asks for, and each exception no script
// caught, one line on standard error as it arrives; standard output keeps
// only the page's messages. The Windows host is held to the same lines
// (tests/windows/script_page_test.cc).
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/support/console_page.h"

namespace velto::e2e {
namespace {

using test::HttpTestServer;

struct SwitchCase {
  const char* name;
  // Empty: no --console switch.
  const char* console_switch;
  std::vector<std::string> levels;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class HostConsoleTest : public HostTest,
                        public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(HostConsoleTest, NotesTheLevelsAskedForOneLineEach) {
  const SwitchCase& c = GetParam();
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  test::ServeConsolePage(server);
  const std::string url = test::ConsolePageUrl(server);

  std::vector<std::string> args = {"--url=" + url, RunTimeoutSwitch()};
  if (*c.console_switch)
    args.push_back(c.console_switch);
  ChildProcess* host = StartHost(args);
  ASSERT_NE(host, nullptr);
  const HostRun run = Finish(host);
  ASSERT_EQ(run.exit_code, 0) << run.description;

  std::string expected;
  for (const std::string& line : test::ExpectedConsoleLines(url, c.levels))
    expected += line + "\n";
  EXPECT_EQ(run.stderr_text, expected) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "done"}}));
  // Every message reached the browser with its level, whatever was shown.
  std::vector<std::string> levels;
  for (const nlohmann::json& event : Filter(run.events, "display.console"))
    levels.push_back(event.value("level", ""));
  EXPECT_EQ(levels, test::ConsolePageLevels());
}

INSTANTIATE_TEST_SUITE_P(
    ,
    HostConsoleTest,
    ::testing::Values(
        SwitchCase{"Default", "", {"warning", "error"}},
        SwitchCase{"None", "--console=none", {}},
        SwitchCase{"Error", "--console=error", {"error"}},
        SwitchCase{"Warning", "--console=warning", {"warning", "error"}},
        SwitchCase{"Info", "--console=info", {"info", "warning", "error"}},
        SwitchCase{"All",
                   "--console=all",
                   {"verbose", "info", "warning", "error"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velto::e2e
