// A server redirect of a navigation is put to the render-process handler
// again, with is_redirect, for the new URL; the history entry holds the URL
// the redirects ended at, and a handler that cancels a redirect stops the
// navigation there.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

constexpr int kBackForward = 2;
// The code expected in the renderer's load.error event when a handler cancels the navigation; it
// equals Chromium's net::ERR_ABORTED.
constexpr int kAborted = -3;

HttpTestServer::Reply Page(const std::string& loaded) {
  HttpTestServer::Reply reply = HttpTestServer::Text(
      200, "OK",
      "<!doctype html><script>isCefStyle('" + loaded + "')</script>");
  // Replaces the whole header list, so that the body is served as HTML; its script has to run for
  // the page to report itself.
  reply.headers = {{"Content-Type", "text/html"}};
  return reply;
}

json NavigateUrl(const std::string& url) {
  return {{"cmd", "navigate"}, {"url", url}, {"type", "link"}};
}

// Request targets in the order the server lists them, so a test can compare the complete traffic,
// including what must not have been fetched.
std::vector<std::string> Targets(const HttpTestServer& server) {
  std::vector<std::string> targets;
  for (const HttpTestServer::Request& request : server.requests())
    targets.push_back(request.target);
  return targets;
}

class HostRedirectTest : public HostTest {
 protected:
  HostRedirectTest() {
    // The routes form two chains: /hop leads to /start and then /final, and /to-blocked leads to
    // /blocked. Entering the first one at /start or /hop gives one or two redirects with the same
    // end.
    server_.Route("/hop", HttpTestServer::Redirect(302, "/start"));
    server_.Route("/start", HttpTestServer::Redirect(302, "/final"));
    server_.Route("/final", Page("loaded:final"));
    server_.Route("/other", Page("loaded:other"));
    server_.Route("/to-blocked", HttpTestServer::Redirect(302, "/blocked"));
    server_.Route("/blocked", Page("loaded:blocked"));
  }

  // The counterpart of RunPage for pages of the test server: |path| is resolved against server_.
  // An empty |renderer| adds no switch, while a path makes velto-host run that renderer.
  HostRun Run(const std::string& path,
              const std::vector<json>& commands,
              const std::filesystem::path& renderer = {}) {
    std::vector<std::string> args = {"--url=" + server_.Url(path),
                                     RunTimeoutSwitch()};
    if (!renderer.empty())
      args.push_back("--renderer=" + renderer.string());
    std::vector<std::string> lines;
    for (const json& command : commands)
      lines.push_back(command.dump());
    ChildProcess* process = StartHost(args, lines);
    // The empty result has no exit code, so the caller's comparison with 0 fails and its test
    // stops there.
    if (!process)
      return {};
    return Finish(process);
  }

  HttpTestServer server_;
};

struct ChainCase {
  const char* name;
  // The paths in the order they are asked for: the first is the one navigated to, the last is
  // where the redirects end.
  std::vector<std::string> chain;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << c.name;
}

class HostRedirectChainTest : public HostRedirectTest,
                              public ::testing::WithParamInterface<ChainCase> {
};

TEST_P(HostRedirectChainTest, EachRedirectIsAskedAndHistoryHoldsTheFinalUrl) {
  const std::vector<std::string>& chain = GetParam().chain;
  const HostRun run =
      Run(chain.front(),
          {WaitFor("loaded:final"), NavigateUrl(server_.Url("/other")),
           WaitFor("loaded:other"), Command("back"),
           Exec("isCefStyle('after:back')"), WaitFor("after:back"),
           Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"isCefStyle", "loaded:final"},
                                          {"isCefStyle", "loaded:other"},
                                          {"isCefStyle", "after:back"}}))
      << run.description;

  const int64_t main_frame = MainFrameId(run.events);
  const Events navigations = FrameEvents(run.events, "navigation", main_frame);
  // One navigation per path of the chain, one to /other and one back. With /hop, /start, /final
  // that makes at least 5: indexes 0 to 2 are the chain, 3 is /other and 4 is the back navigation
  // read below.
  ASSERT_GE(navigations.size(), chain.size() + 2) << run.description;
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_EQ(navigations[i].value("url", ""), server_.Url(chain[i]))
        << navigations[i];
    // Only the first entry is the navigation as requested; the later ones come from the server's
    // answers and must be marked as redirects.
    EXPECT_EQ(navigations[i].value("redirect", false), i > 0) << navigations[i];
    EXPECT_EQ(navigations[i].value("cancelled", true), false) << navigations[i];
  }
  // The back navigation goes to the entry of the first document: its URL is
  // where the redirects ended.
  const json& back = navigations[chain.size() + 1];
  EXPECT_EQ(back.value("type", -1), kBackForward) << back;
  EXPECT_EQ(back.value("url", ""), server_.Url("/final")) << back;

  const Events documents =
      FrameEvents(run.events, "frame.document", main_frame);
  // The redirecting URLs produce no documents of their own, and the cancelled back navigation adds
  // none, which leaves /final and /other.
  ASSERT_EQ(documents.size(), 2u) << run.description;
  EXPECT_EQ(documents[0].value("url", ""), server_.Url("/final"));
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostRedirectChainTest,
    ::testing::Values(ChainCase{"OneRedirect", {"/start", "/final"}},
                      ChainCase{"TwoRedirects", {"/hop", "/start", "/final"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs with a different renderer, whose handler refuses the redirect to /blocked. The navigation
// to /to-blocked itself is let through, so the refusal comes in the middle of the chain, after the
// server has answered.
TEST_F(HostRedirectTest, ARedirectTheHandlerCancelsStopsTheNavigation) {
  const HostRun run =
      Run("/final",
          {WaitFor("loaded:final"), NavigateUrl(server_.Url("/to-blocked")),
           Exec("isCefStyle('after', location.href)"), WaitFor("after"),
           Command("close")},
          std::filesystem::weakly_canonical(VELTO_REDIRECT_RENDERER_PATH));
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // The first document stays.
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"isCefStyle", "loaded:final"},
                               {"isCefStyle", "after", server_.Url("/final")}}))
      << run.description;
  // The cancelled target must not reach the server: its route exists, so a request for /blocked
  // would appear here as a third entry.
  EXPECT_EQ(Targets(server_),
            (std::vector<std::string>{"/final", "/to-blocked"}));

  const int64_t main_frame = MainFrameId(run.events);
  const Events navigations = FrameEvents(run.events, "navigation", main_frame);
  // The load of /final, the navigation to /to-blocked, and the same navigation put to the handler
  // again for /blocked.
  ASSERT_EQ(navigations.size(), 3u) << run.description;
  EXPECT_EQ(navigations[1].value("url", ""), server_.Url("/to-blocked"));
  EXPECT_EQ(navigations[1].value("cancelled", true), false) << navigations[1];
  EXPECT_EQ(navigations[2].value("url", ""), server_.Url("/blocked"));
  EXPECT_EQ(navigations[2].value("redirect", false), true) << navigations[2];
  EXPECT_EQ(navigations[2].value("cancelled", false), true) << navigations[2];

  // Keeps only errors logged by the renderer process, so one logged by another process for the
  // same frame does not change the count.
  Events errors;
  for (const json& event : FrameEvents(run.events, "load.error", main_frame)) {
    if (event.value("process", "") == "renderer")
      errors.push_back(event);
  }
  ASSERT_EQ(errors.size(), 1u) << run.description;
  EXPECT_EQ(errors[0].value("code", 0), kAborted) << errors[0];
  // The error names the URL the redirect pointed to, not the one the navigation started with.
  EXPECT_EQ(errors[0].value("url", ""), server_.Url("/blocked")) << errors[0];
  EXPECT_EQ(FrameEvents(run.events, "frame.document", main_frame).size(), 1u)
      << run.description;
}

}  // namespace
}  // namespace velto::e2e
