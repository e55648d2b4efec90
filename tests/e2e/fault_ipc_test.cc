// A peer that breaks the IPC protocol, on either side of the channel: the
// other side cuts it off with an ipc.error line and goes on as if it had
// died, and nothing sent after the fault is acted on.

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/frame_ids.h"
#include "tests/e2e/fake_browser.h"
#include "tests/e2e/fake_renderer/bad_frames.h"
#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

// Every fault the fake renderer knows, by its mode name.
std::vector<std::string> FaultModes() {
  std::vector<std::string> modes;
  for (const BadFrame& frame : MalformedFrames())
    modes.push_back(frame.name);
  modes.push_back("truncated");
  return modes;
}

Events IpcErrors(const Events& events, int pid, std::string_view peer) {
  Events out;
  for (const nlohmann::json& event : Filter(events, "ipc.error", pid)) {
    if (event.value("peer", "") == peer)
      out.push_back(event);
  }
  return out;
}

class BrokenRendererTest : public TypedHostTest,
                           public ::testing::WithParamInterface<std::string> {
 protected:
  BrokenRendererTest() { ExpectRendererEnds(RendererEnd::kProtocolError); }
};

// What came before the fault is delivered, the fault ends the channel, and
// the browser stays: closing it still ends velto-host by its own rules.
TEST_P(BrokenRendererTest, IsCutOffAndTheBrowserStaysClosable) {
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("host_idle.html").string(),
                      "--renderer=" + FakeRendererPath().string()},
                     FakeRendererEnv(GetParam()));
  ASSERT_TRUE(host);
  const Events events = WaitForEvent("renderer.terminated", host);
  const Events errors = IpcErrors(events, host->pid(), "renderer");
  ASSERT_EQ(errors.size(), 1u) << Dump(events);
  EXPECT_NE(errors[0].value("error", ""), "");
  const Events terminations = Terminations(events, 1);
  ASSERT_EQ(terminations.size(), 1u);
  // Killed before its channel closed, so never by its own exit.
  EXPECT_EQ(terminations[0].value("status", -1), kStatusKilled) << Dump(events);

  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "fake:before"}}));
  // Said, but the platform's kill is no fault of the run.
  EXPECT_EQ(run.stderr_text, RendererLinePrefix(RendererPids(events)[0]) +
                                 "ended by the platform: protocol error\n");
}

INSTANTIATE_TEST_SUITE_P(,
                         BrokenRendererTest,
                         ::testing::ValuesIn(FaultModes()),
                         [](const auto& info) { return info.param; });

class FaultIpcTest : public TypedHostTest {};

// A renderer that breaks the protocol and then ignores its channel closing
// is ended by the browser rather than waited for.
TEST_F(FaultIpcTest, RendererThatStallsAfterItsFaultIsEnded) {
  ExpectRendererEnds(RendererEnd::kProtocolError);
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("host_idle.html").string(),
                      "--renderer=" + FakeRendererPath().string()},
                     FakeRendererEnv("stall"));
  ASSERT_TRUE(host);
  const Events events = WaitForEvent("renderer.terminated", host);
  ASSERT_EQ(IpcErrors(events, host->pid(), "renderer").size(), 1u);
  EXPECT_EQ(Terminations(events, 1)[0].value("status", -1), kStatusKilled);

  Type(Command("close"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
}

// Well-formed frames that make no sense (unknown names, wrong argument
// types, replies nobody asked for) are dropped one by one; the channel and
// whatever follows them stay.
TEST_F(FaultIpcTest, NonsenseInGoodFramesIsIgnored) {
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("host_idle.html").string(),
                      "--renderer=" + FakeRendererPath().string()},
                     FakeRendererEnv("nonsense"));
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForOutput(host, "fake:after")) << host->Describe();
  // The fake never answers the page's leave-page question.
  Type({{"cmd", "close"}, {"force", true}});
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_TRUE(Filter(run.events, "ipc.error").empty()) << run.description;
  EXPECT_TRUE(Terminations(run.events, 1).empty()) << run.description;
  EXPECT_EQ(run.stderr_text, "");
}

// One browser's renderer going bad leaves the others served.
TEST_F(FaultIpcTest, OtherBrowsersKeepServingWhileAPopupIsCutOff) {
  ExpectRendererEnds(RendererEnd::kProtocolError);
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("fault_opener.html").string(),
                      "--renderer=" + FakeRendererPath().string()},
                     FakeRendererEnv("stall", /*real_launches=*/1));
  ASSERT_TRUE(host);
  const Events events = WaitForEvent(
      "renderer.terminated", host,
      [](const nlohmann::json& event) { return event["browser"] == 2; });
  ASSERT_EQ(IpcErrors(events, host->pid(), "renderer").size(), 1u);
  EXPECT_TRUE(Terminations(events, 1).empty());

  Type(Exec("getToken('still:serving')"));
  ASSERT_TRUE(WaitForOutput(host, "still:serving")) << host->Describe();
  // Closing every window ends velto-host, the dead popup's included.
  ASSERT_TRUE(host->Signal(SIGTERM));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(Filter(run.events, "browser.close").size(), 2u) << run.description;
  EXPECT_NE(
      run.stdout_text.find(R"({"browser":1,"name":"msg_from_txrb_render",)"
                           R"("args":["getToken","still:serving"]})"),
      std::string::npos)
      << run.stdout_text;
}

// The other direction: the test is the renderer's browser process.
class BrokenBrowserTest : public RendererTest {
 protected:
  static constexpr int32_t kBrowserId = 1;

  // Starts a real renderer on a page that calls getToken("ready"), and
  // waits for that call.
  ChildProcess* StartRenderer() {
    if (!fake_.valid()) {
      ADD_FAILURE() << "no socket pair";
      return nullptr;
    }
    ChildProcess* renderer = Start({"--type=renderer", "--ipc-fd=3"},
                                   RendererPath(), {}, fake_.RendererIo());
    fake_.ReleaseTheirs();
    if (!renderer)
      return nullptr;
    fake_.Send(control::ToControl(
        kBrowserId,
        control::BrowserCreate{
            .url = u"data:text/html,<script>getToken('ready')</script>"}));
    if (!WaitForCall(u"ready")) {
      ADD_FAILURE() << "the page did not call\n" << renderer->Describe();
      return nullptr;
    }
    return renderer;
  }

  void RunInPage(const std::u16string& code) {
    fake_.Send(control::ToControl(
        kBrowserId, control::FrameExecute{.frame_id = static_cast<int32_t>(
                                              velto::MainFrameId(kBrowserId)),
                                          .code = code,
                                          .script_url = u"about:test",
                                          .start_line = 1}));
  }

  bool WaitForCall(const std::u16string& arg) {
    return fake_
        .WaitFor(
            [&](const ipc::Message& m) {
              return m.kind == ipc::Kind::kProcessMessage &&
                     m.args.size() == 2 && m.args[1] == ipc::Value(arg);
            },
            kTimeout)
        .has_value();
  }

  FakeBrowser fake_;
};

class BrokenBrowserFrameTest
    : public BrokenBrowserTest,
      public ::testing::WithParamInterface<std::string> {};

// The renderer trusts its browser, but not bytes that are not the protocol:
// it stops reading, says why, and ends.
TEST_P(BrokenBrowserFrameTest, RendererLogsTheFaultAndEnds) {
  ChildProcess* renderer = StartRenderer();
  ASSERT_TRUE(renderer);
  if (GetParam() == "truncated") {
    fake_.SendBytes(TruncatedFrame());
    fake_.ShutdownSending();
  } else {
    for (const BadFrame& frame : MalformedFrames()) {
      if (frame.name == GetParam())
        fake_.SendBytes(frame.bytes);
    }
    RunInPage(u"getToken('after the fault')");
  }
  ASSERT_TRUE(renderer->Wait(kTimeout)) << renderer->Describe();
  const Events errors = IpcErrors(trace().Read(), renderer->pid(), "browser");
  ASSERT_EQ(errors.size(), 1u) << Dump(trace().Read());
  EXPECT_NE(errors[0].value("error", ""), "");
  EXPECT_FALSE(WaitForCall(u"after the fault"));
}

INSTANTIATE_TEST_SUITE_P(,
                         BrokenBrowserFrameTest,
                         ::testing::ValuesIn(FaultModes()),
                         [](const auto& info) { return info.param; });

TEST_F(BrokenBrowserTest, RendererIgnoresNonsenseInGoodFrames) {
  ChildProcess* renderer = StartRenderer();
  ASSERT_TRUE(renderer);
  for (const std::string& frame : NonsenseForRenderer(kBrowserId))
    ASSERT_TRUE(fake_.SendBytes(frame));
  RunInPage(u"getToken('alive')");
  EXPECT_TRUE(WaitForCall(u"alive")) << renderer->Describe();
  EXPECT_FALSE(renderer->Wait(std::chrono::milliseconds(0)));
  EXPECT_TRUE(Filter(trace().Read(), "ipc.error").empty());
  // Only the page's own calls came back; "stranger" went to no browser.
  for (const ipc::Message& m : fake_.received()) {
    if (m.kind == ipc::Kind::kProcessMessage) {
      EXPECT_NE(m.args.back(), ipc::Value(std::u16string(u"stranger")));
    }
  }
}

// Without PR_SET_PDEATHSIG's help (the test lives on), the renderer notices
// that its channel has closed and ends by itself.
TEST_F(BrokenBrowserTest, RendererEndsWhenItsChannelCloses) {
  ChildProcess* renderer = StartRenderer();
  ASSERT_TRUE(renderer);
  fake_.Close();
  EXPECT_EQ(renderer->Wait(kTimeout), 0) << renderer->Describe();
  EXPECT_TRUE(Filter(trace().Read(), "ipc.error").empty());
}

}  // namespace
}  // namespace velto::e2e
