// The GBK live page (tests/support/gbk_pages.h) under the Linux velto-host:
// its title and its scripts' text reach the browser as the page wrote them,
// and the renderer logs the encoding it read the page in. The Windows host
// is held to the same output (tests/windows/script_page_test.cc).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/support/gbk_pages.h"

namespace velto::e2e {
namespace {

using test::HttpTestServer;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class HostEncodingTest : public HostTest {};

TEST_F(HostEncodingTest, GbkPageReachesTheBrowserIntact) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  test::ServeGbkPages(server);

  ChildProcess* host =
      StartHost({"--url=" + test::GbkPageUrl(server), RunTimeoutSwitch()},
                Lines(test::GbkPageCommands()));
  ASSERT_NE(host, nullptr);
  const HostRun run = Finish(host);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(Lines(run.stdout_text), test::ExpectedGbkPageOutput())
      << run.description;

  const Events documents =
      FrameEvents(run.events, "frame.document", MainFrameId(run.events));
  ASSERT_EQ(documents.size(), 1u) << run.description;
  EXPECT_EQ(documents[0].value("encoding", ""), "GBK");
  // The event log holds the text the document was read as.
  EXPECT_NE(
      documents[0]
          .value("html", "")
          .find(std::string("<title>") + test::kGbkPageTitle + "</title>"),
      std::string::npos)
      << documents[0];
}

}  // namespace
}  // namespace velto::e2e
