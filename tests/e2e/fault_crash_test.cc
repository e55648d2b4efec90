// chrome://crash: the user can crash a renderer on purpose, as in Chromium;
// the crash filter ends it silently and the browser reports a crash, which
// velto-host notes and exits 4 for. A page cannot do the same by pointing
// somewhere at the URL.

#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

// The filter ends the process with the code the signal would have given.
constexpr int kExitSegv = 128 + SIGSEGV;

// Checks that browser 1's renderer crashed on purpose and said nothing
// itself: only velto-host says so.
void ExpectCrashedOnPurpose(const Events& events,
                            ChildProcess* browser,
                            bool is_host) {
  const Events terminated = Terminations(events, 1);
  ASSERT_EQ(terminated.size(), 1u) << Dump(events);
  EXPECT_EQ(terminated[0].value("status", -1), kStatusCrashed);
  EXPECT_EQ(terminated[0].value("code", -1), kExitSegv);
  EXPECT_EQ(Filter(events, "renderer.crash_url").size(), 1u);
  const std::vector<pid_t> renderers = RendererPids(events);
  ASSERT_EQ(renderers.size(), 1u);
  EXPECT_EQ(browser->ReadStderr(), is_host
                                       ? RendererLinePrefix(renderers[0]) +
                                             "crashed: signal 11 (SIGSEGV)\n"
                                       : "");
}

struct CrashUrl {
  const char* name;
  const char* url;
};

// velto-host's status for a run whose renderer crashed.
constexpr int kExitRendererFailed = 4;

class CrashUrlTest : public TypedHostTest,
                     public ::testing::WithParamInterface<CrashUrl> {
 protected:
  CrashUrlTest() { ExpectRendererEnds(RendererEnd::kCrashed); }
};

TEST_P(CrashUrlTest, FirstPageCrashesTheRenderer) {
  ChildProcess* host = StartTypedHost({std::string("--url=") + GetParam().url});
  ASSERT_TRUE(host);
  const Events events = WaitForEvent("renderer.terminated", host);
  ExpectCrashedOnPurpose(events, host, /*is_host=*/true);
  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, kExitRendererFailed) << run.description;
}

TEST_P(CrashUrlTest, UserNavigationCrashesTheRenderer) {
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("host_idle.html").string()});
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForOutput(host, "idle")) << host->Describe();
  Type({{"cmd", "navigate"}, {"url", GetParam().url}});
  const Events events = WaitForEvent("renderer.terminated", host);
  ExpectCrashedOnPurpose(events, host, /*is_host=*/true);
  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, kExitRendererFailed) << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    ,
    CrashUrlTest,
    ::testing::Values(CrashUrl{"Plain", "chrome://crash"},
                      CrashUrl{"TrailingSlash", "chrome://crash/"},
                      CrashUrl{"AnyCase", "CHROME://Crash"}),
    [](const auto& info) { return info.param.name; });

class FaultCrashTest : public TypedHostTest {};

TEST_F(FaultCrashTest, BrowserRoleReportsTheCrashAndStillEndsOnSigterm) {
  ExpectRendererEnds(RendererEnd::kCrashed);
  ChildProcess* browser = Start({"--url=chrome://crash"});
  ASSERT_TRUE(browser);
  const Events events = WaitForEvent("renderer.terminated", browser);
  ExpectCrashedOnPurpose(events, browser, /*is_host=*/false);
  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

struct PageCase {
  const char* name;
  const char* page;
};

class PageCrashUrlTest : public TypedHostTest,
                         public ::testing::WithParamInterface<PageCase> {};

// A frame, a location change or a popup aimed at chrome://crash is an
// ordinary failed load: the scheme is unknown to the network.
TEST_P(PageCrashUrlTest, IsALoadErrorAndNothingCrashes) {
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath(GetParam().page).string()});
  ASSERT_TRUE(host);
  const Events events =
      WaitForEvent("load.error", host, [](const nlohmann::json& event) {
        return event.value("process", "") == "renderer" &&
               event.value("url", "") == "chrome://crash";
      });
  EXPECT_TRUE(Filter(events, "renderer.crash_url").empty());
  Type(Exec("getToken('alive')"));
  ASSERT_TRUE(WaitForOutput(host, "alive")) << host->Describe();
  ASSERT_TRUE(host->Signal(SIGTERM));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_TRUE(Filter(run.events, "renderer.terminated").empty())
      << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    ,
    PageCrashUrlTest,
    ::testing::Values(PageCase{"Iframe", "fault_crash_iframe.html"},
                      PageCase{"Location", "fault_crash_location.html"},
                      PageCase{"Popup", "fault_crash_popup.html"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velto::e2e
