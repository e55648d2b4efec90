// Page script under Duktape: velto-host.exe walks the ES5 bridge pages
// (tests/support/bridge_pages.h) served from this process, and prints
// exactly what the Linux host prints for them, the checked-in output that
// tests/e2e/es5_bridge_test.cc holds the Linux host to. One run: each
// frame's calls, and after a link a new context with the eight functions.
// Then a GBK page, which both hosts must print alike too, a page's
// console, which both must note alike on standard error, and a page that
// uses its document's tree.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/bridge_pages.h"
#include "tests/support/console_page.h"
#include "tests/support/gbk_pages.h"
#include "tests/support/http_test_server.h"
#include "tests/windows/host_process.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

TEST(ScriptPageTest, HostPrintsWhatTheLinuxHostPrints) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  ASSERT_TRUE(ServeBridgePages(server, VELTO_PAGES_DIR));
  const std::vector<std::string> expected =
      ExpectedBridgeOutput(VELTO_PAGES_DIR);
  ASSERT_FALSE(expected.empty());

  const HostRun run = RunHost(L"--timeout=60 --url=" + Wide(BridgeUrl(server)),
                              BridgeCommands(server));
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output, expected);
  EXPECT_TRUE(run.error.empty()) << run.error.front();
}

// The GBK live page (tests/support/gbk_pages.h), decoded through
// MultiByteToWideChar: the Linux host's output (tests/e2e/host_encoding_test).
TEST(ScriptPageTest, GbkPageReachesTheBrowserIntact) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  ServeGbkPages(server);

  const HostRun run = RunHost(L"--timeout=60 --url=" + Wide(GbkPageUrl(server)),
                              GbkPageCommands());
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output, ExpectedGbkPageOutput());
  EXPECT_TRUE(run.error.empty()) << run.error.front();
}

// The console page (tests/support/console_page.h) under Duktape: the lines
// the Linux host notes (tests/e2e/host_console_test.cc), by default
// warnings and errors, with --console=all every level.
TEST(ScriptPageTest, HostNotesTheConsoleAsTheLinuxHostDoes) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  ServeConsolePage(server);
  const std::string url = ConsolePageUrl(server);
  const struct {
    const wchar_t* console_switch;
    std::vector<std::string> levels;
  } kRuns[] = {
      {L"", {"warning", "error"}},
      {L" --console=all", {"verbose", "info", "warning", "error"}},
  };
  for (const auto& c : kRuns) {
    const HostRun run =
        RunHost(L"--timeout=60 --url=" + Wide(url) + c.console_switch, "");
    ASSERT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.output, std::vector<std::string>{
                              R"({"browser":1,"name":"msg_from_txrb_render",)"
                              R"("args":["getToken","done"]})"});
    EXPECT_EQ(run.error, ExpectedConsoleLines(url, c.levels));
  }
}

// The frame's tree under Duktape: host_dom.html builds and queries a list
// and clicks a button whose listeners, on it and on window, reach the
// bridge; the throwing one between them is noted on standard error.
TEST(ScriptPageTest, PageTreeListenersReachTheBridge) {
  std::ifstream file(std::string(VELTO_PAGES_DIR) + "/host_dom.html",
                     std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(file)),
                         std::istreambuf_iterator<char>());
  ASSERT_FALSE(page.empty());
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", page);
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  server.Route("/host_dom.html", reply);

  const HostRun run = RunHost(
      L"--timeout=60 --url=" + Wide(server.Url("/host_dom.html")),
      "{\"cmd\":\"wait\",\"for\":\"window:go\"}\n{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  const std::string prefix =
      R"({"browser":1,"name":"msg_from_txrb_render","args":[)";
  EXPECT_EQ(run.output,
            (std::vector<std::string>{
                prefix + R"("getLiveStatus","items:3:dom:true:SCRIPT"]})",
                prefix + R"("getToken","click"]})",
                prefix + R"("getToken","window:go"]})"}));
  ASSERT_EQ(run.error.size(), 1u);
  EXPECT_NE(run.error[0].find("listener broke"), std::string::npos)
      << run.error[0];
}

// The issue's page under Duktape: its DOMContentLoaded handler reaches the
// bridge, and so does the click listener it added once the client's script
// clicks the button; then the load sequence's order as the Linux host has
// it (tests/e2e/host_dom_test.cc).
TEST(ScriptPageTest, ReadyHandlerClickAndLoadOrder) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  for (const char* name : {"host_dom_ready.html", "host_load_order.html"}) {
    std::ifstream file(std::string(VELTO_PAGES_DIR) + "/" + name,
                       std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty()) << name;
    HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", page);
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server.Route(std::string("/") + name, reply);
  }
  const std::string prefix =
      R"({"browser":1,"name":"msg_from_txrb_render","args":[)";

  const HostRun ready =
      RunHost(L"--timeout=60 --url=" + Wide(server.Url("/host_dom_ready.html")),
              "{\"cmd\":\"wait\",\"for\":\"ready\"}\n"
              "{\"cmd\":\"exec\",\"code\":"
              "\"document.getElementById('go').click()\"}\n"
              "{\"cmd\":\"wait\",\"for\":\"click\"}\n{\"cmd\":\"close\"}\n");
  ASSERT_EQ(ready.exit_code, 0u);
  EXPECT_EQ(ready.output,
            (std::vector<std::string>{prefix + R"("getLiveStatus","ready"]})",
                                      prefix + R"("getToken","click"]})"}));
  EXPECT_EQ(ready.error, std::vector<std::string>());

  const std::string order =
      "loading,script:loading:SCRIPT,property:interactive:true,"
      "readystatechange:interactive,DOMContentLoaded:interactive:true,"
      "window:DOMContentLoaded,property:complete:true,"
      "readystatechange:complete,load:complete:true:true,"
      "body onload:true:load";
  const HostRun load = RunHost(
      L"--timeout=60 --url=" + Wide(server.Url("/host_load_order.html")),
      "{\"cmd\":\"wait\",\"for\":\"" + order + "\"}\n{\"cmd\":\"close\"}\n");
  ASSERT_EQ(load.exit_code, 0u);
  EXPECT_EQ(load.output,
            (std::vector<std::string>{prefix + R"("getLiveStatus",")" + order +
                                      "\"]}"}));
  EXPECT_EQ(load.error, std::vector<std::string>());
}

}  // namespace
}  // namespace velto::test
