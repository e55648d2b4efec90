// Processes killed outright (SIGKILL): a renderer in the middle of its page,
// and a browser process with renderers of its own.

#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

constexpr int kExitKilled = 128 + SIGKILL;
// How long a renderer may outlive its browser process.
constexpr std::chrono::seconds kRendererGrace{1};

std::string FileUrl(std::string_view page) {
  return "file://" + PagePath(page).string();
}

struct MidPage {
  const char* name;
  const char* page;
  // What the page sends once it is under way.
  const char* under_way;
  // Its script never lets go, so a close waits for its leave-page answer
  // in vain.
  bool spins;
};

const MidPage kMidPages[] = {
    {"ScriptThatNeverEnds", "host_busy.html", "busy", true},
    {"TimerThatKeepsTalking", "fault_chatter.html", "chatter", false},
};

class RendererRestartTest : public TypedHostTest {};

class RendererKilledTest : public TypedHostTest,
                           public ::testing::WithParamInterface<MidPage> {};

// The browser outlives its renderer: the death is reported, commands that
// need a renderer do nothing until a navigation starts another, and closing
// still works. The reload starts a renderer on the same page, so a page
// that spins holds the close until the platform ends it.
TEST_P(RendererKilledTest, HostHearsOfItAndTheBrowserStillCloses) {
  ExpectRendererEnds(RendererEnd::kKilled);
  if (GetParam().spins)
    ExpectRendererEnds(RendererEnd::kUnloadTimeout);
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath(GetParam().page).string()});
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForOutput(host, GetParam().under_way)) << host->Describe();
  const std::vector<pid_t> renderers = RendererPids(trace().Read());
  ASSERT_EQ(renderers.size(), 1u);
  ASSERT_EQ(::kill(renderers[0], SIGKILL), 0);

  Events events = WaitForEvent("renderer.terminated", host);
  const Events terminated = Terminations(events, 1);
  ASSERT_EQ(terminated.size(), 1u) << Dump(events);
  EXPECT_EQ(terminated[0].value("status", -1), kStatusKilled);
  EXPECT_EQ(terminated[0].value("code", -1), kExitKilled);
  EXPECT_TRUE(Filter(events, "browser.close").empty())
      << "the browser closed with its renderer";

  for (const nlohmann::json& command :
       {Exec("getToken('after')"), Command("reload"),
        NavigateTo("host_idle.html", "link"),
        nlohmann::json{{"cmd", "send"}, {"name", "x"}, {"args", {1}}}}) {
    Type(command);
  }
  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(Filter(run.events, "browser.close").size(), 1u) << run.description;
  EXPECT_EQ(run.stdout_text.find("after"), std::string::npos);
  // A kill from outside and the platform's own are no fault of the run.
  const std::vector<pid_t> all = RendererPids(run.events);
  ASSERT_EQ(all.size(), 2u) << run.description;
  EXPECT_EQ(run.stderr_text,
            RendererLinePrefix(all[0]) + "was killed\n" +
                (GetParam().spins ? RendererLinePrefix(all[1]) +
                                        "ended by the platform: unload "
                                        "timeout\n"
                                  : ""));
}

// The executable's own browser role: the window stays, and closing it
// (SIGTERM) still ends the process as usual.
TEST_P(RendererKilledTest, BrowserRoleStillEndsOnSigterm) {
  ExpectRendererEnds(RendererEnd::kKilled);
  ChildProcess* browser = Start({"--url=" + FileUrl(GetParam().page)});
  ASSERT_TRUE(browser);
  Events events = WaitForEvents(
      [](const Events& events) { return HasRendererMessage(events, 1); },
      browser, "the page's first call");
  const std::vector<pid_t> renderers = RendererPids(events);
  ASSERT_EQ(renderers.size(), 1u);
  ASSERT_EQ(::kill(renderers[0], SIGKILL), 0);

  events = WaitForEvent("renderer.terminated", browser);
  ASSERT_EQ(Terminations(events, 1).size(), 1u) << Dump(events);
  EXPECT_EQ(Terminations(events, 1)[0].value("status", -1), kStatusKilled);
  EXPECT_TRUE(Filter(events, "window.destroy").empty());

  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  EXPECT_EQ(Filter(trace().Read(), "window.destroy").size(), 1u);
}

// Calls of browser 1's pages that reached the browser with |text|.
size_t CallsWith(const Events& events, const std::string& text) {
  size_t count = 0;
  for (const nlohmann::json& event : Filter(events, "process.message")) {
    if (event.value("browser", -1) == 1 && event["args"].size() == 2 &&
        event["args"][1] == text)
      ++count;
  }
  return count;
}

// As in Chromium, the reload after a renderer died starts a new renderer,
// whose page reaches the host again; each death is reported once.
TEST_F(RendererRestartTest, AReloadAfterTheRendererDiedStartsAnother) {
  ExpectRendererEnds(RendererEnd::kKilled, 2);
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("host_idle.html").string()});
  ASSERT_TRUE(host);
  for (size_t death = 1; death <= 2; ++death) {
    SCOPED_TRACE(death);
    Events events = WaitForEvents(
        [&](const Events& events) {
          return CallsWith(events, "idle") == death;
        },
        host, "the page's call");
    const std::vector<pid_t> renderers = RendererPids(events);
    ASSERT_EQ(renderers.size(), death);
    ASSERT_EQ(::kill(renderers.back(), SIGKILL), 0);
    events = WaitForEvents(
        [&](const Events& events) {
          return Terminations(events, 1).size() == death;
        },
        host, "the renderer's death");
    Type(Command("reload"));
  }
  const Events events = WaitForEvents(
      [](const Events& events) { return CallsWith(events, "idle") == 3; }, host,
      "the third renderer's call");
  EXPECT_EQ(RendererPids(events).size(), 3u) << Dump(events);
  EXPECT_EQ(Filter(events, "renderer.restart").size(), 2u) << Dump(events);

  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(Terminations(run.events, 1).size(), 2u) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>(3, {"getToken", "idle"})));
}

INSTANTIATE_TEST_SUITE_P(,
                         RendererKilledTest,
                         ::testing::ValuesIn(kMidPages),
                         [](const auto& info) { return info.param.name; });

class BrowserKilledTest : public TypedHostTest,
                          public ::testing::WithParamInterface<BrowserProgram> {
};

// No renderer outlives its browser process, however that ends: each one
// notices and goes.
TEST_P(BrowserKilledTest, LeavesNoRendererRunning) {
  // Nobody is left to record how they end.
  ExpectRendererEnds(RendererEnd::kUnrecorded, 2);
  ChildProcess* browser =
      GetParam().is_host
          ? StartTypedHost({"--url=" + PagePath("fault_opener.html").string()})
          : Start({"--url=" + FileUrl("fault_opener.html")});
  ASSERT_TRUE(browser);
  const Events events = WaitForEvents(
      [](const Events& events) {
        return HasRendererMessage(events, 1) && HasRendererMessage(events, 2);
      },
      browser, "calls from the opener and its popup");
  const std::vector<pid_t> renderers = RendererPids(events);
  ASSERT_EQ(renderers.size(), 2u);

  ASSERT_TRUE(browser->Signal(SIGKILL));
  ASSERT_EQ(browser->Wait(kTimeout), kExitKilled);
  for (pid_t renderer : renderers) {
    EXPECT_TRUE(ProcessEndsWithin(renderer, kRendererGrace))
        << "renderer " << renderer << " outlived its browser\n"
        << Dump(trace().Read());
  }
}

INSTANTIATE_TEST_SUITE_P(,
                         BrowserKilledTest,
                         ::testing::Values(BrowserProgram{"VeltoHost", true},
                                           BrowserProgram{"BrowserRole",
                                                          false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velto::e2e
