// The ES5 bridge walk over HTTP (tests/support/bridge_pages.h) under the
// Linux velto-host: its output is the checked-in one that the Windows host,
// with Duktape, must print too (tests/windows/script_page_test.cc).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/e2e/test_env.h"
#include "tests/support/bridge_pages.h"

namespace velto::e2e {
namespace {

using test::HttpTestServer;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class Es5BridgeTest : public HostTest {};

TEST_F(Es5BridgeTest, HostPrintsTheCheckedInOutput) {
  const std::string pages = (SourceDir() / "tests" / "pages").string();
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  ASSERT_TRUE(test::ServeBridgePages(server, pages));
  const std::vector<std::string> expected = test::ExpectedBridgeOutput(pages);
  ASSERT_FALSE(expected.empty());

  std::vector<std::string> commands = Lines(test::BridgeCommands(server));
  ChildProcess* host = StartHost(
      {"--url=" + test::BridgeUrl(server), RunTimeoutSwitch()}, commands);
  ASSERT_TRUE(host);
  const HostRun run = Finish(host);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(Lines(run.stdout_text), expected) << run.description;
}

}  // namespace
}  // namespace velto::e2e
