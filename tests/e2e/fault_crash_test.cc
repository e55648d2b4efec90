// chrome://crash: the user can crash a renderer on purpose, as in Chromium;
// the crash filter ends it silently and the browser reports a crash. A page
// cannot do the same by pointing somewhere at the URL.

#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

// The filter ends the process with the code the signal would have given.
constexpr int kExitSegv = 128 + SIGSEGV;

// Checks that browser 1's renderer crashed on purpose and said nothing.
void ExpectCrashedOnPurpose(const Events& events, ChildProcess* browser) {
  const Events terminated = Terminations(events, 1);
  ASSERT_EQ(terminated.size(), 1u) << Dump(events);
  EXPECT_EQ(terminated[0].value("status", -1), kStatusCrashed);
  EXPECT_EQ(terminated[0].value("code", -1), kExitSegv);
  EXPECT_EQ(Filter(events, "renderer.crash_url").size(), 1u);
  EXPECT_EQ(browser->ReadStderr(), "");
}

struct CrashUrl {
  const char* name;
  const char* url;
};

class CrashUrlTest : public TypedHostTest,
                     public ::testing::WithParamInterface<CrashUrl> {};

TEST_P(CrashUrlTest, FirstPageCrashesTheRenderer) {
  ChildProcess* host = StartTypedHost({std::string("--url=") + GetParam().url});
  ASSERT_TRUE(host);
  const Events events = WaitForEvent("renderer.terminated", host);
  ExpectCrashedOnPurpose(events, host);
  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
}

TEST_P(CrashUrlTest, UserNavigationCrashesTheRenderer) {
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("host_idle.html").string()});
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForOutput(host, "idle")) << host->Describe();
  Type({{"cmd", "navigate"}, {"url", GetParam().url}});
  const Events events = WaitForEvent("renderer.terminated", host);
  ExpectCrashedOnPurpose(events, host);
  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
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
  ChildProcess* browser = Start({"--url=chrome://crash"});
  ASSERT_TRUE(browser);
  const Events events = WaitForEvent("renderer.terminated", browser);
  ExpectCrashedOnPurpose(events, browser);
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
