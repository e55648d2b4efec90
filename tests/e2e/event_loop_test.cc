// The event loop of a page in the real renderer: a microtask checkpoint
// after each script element (after its error is reported), each timer, each
// animation frame callback and each script the client runs; and a frame's
// load that ends after its frames' loads.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

class EventLoopTest : public HostTest {};

TEST_F(EventLoopTest, EachTaskEndsWithACheckpoint) {
  const HostRun run = RunPage(
      "event_loop.html",
      {{{"cmd", "wait"}, {"for", "order:s1,m1,s2,t,m2,frame,m3"}},
       {{"cmd", "exec"},
        {"code",
         "queueMicrotask(function () { getToken('exec:' + log.join()); });"
         "log.push('x');"}},
       {{"cmd", "wait"}, {"for", "exec:s1,m1,s2,t,m2,frame,m3,x"}},
       {{"cmd", "close"}}});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"getToken", "order:s1,m1,s2,t,m2,frame,m3"},
                               {"getToken", "exec:s1,m1,s2,t,m2,frame,m3,x"}}))
      << run.description;
  // The script's error before the microtask it queued.
  std::vector<std::string> messages;
  for (const nlohmann::json& event : Filter(run.events, "console"))
    messages.push_back(event.value("message", ""));
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Uncaught Error: after queueing",
                                      "microtask after the error"}))
      << run.description;
}

class FrameLoadEndTest : public TypedHostTest {};

// The browser hears a frame's load end after its frames' (a nested one, and
// one whose load failed), each frame's once.
TEST_F(FrameLoadEndTest, WaitsForTheFramesLoads) {
  ChildProcess* host =
      StartTypedHost({"--url=" + PagePath("load_frames.html").string()});
  ASSERT_TRUE(host);
  const Events events = WaitForEvent(
      "load.end", host,
      [](const nlohmann::json& event) { return event.value("main", false); });
  Type(Command("close"));
  const HostRun run = Finish(host);
  ASSERT_EQ(run.exit_code, 0) << run.description;

  // Up to the main frame's end (the browser's), the other frames' ends or
  // errors and the scripts that ran.
  std::set<int64_t> frames_done;
  std::set<std::string> scripts;
  int main_ends = 0;
  for (const nlohmann::json& event : events) {
    const std::string name = event.value("event", "");
    if (name == "load.end" && event.value("main", false)) {
      ++main_ends;
      break;
    }
    if (name == "load.end" ||
        (name == "load.error" && event.value("process", "") == "browser")) {
      frames_done.insert(event.value("frame", int64_t{0}));
    } else if (name == "process.message") {
      scripts.insert(event["args"].back().get<std::string>());
    }
  }
  EXPECT_EQ(main_ends, 1) << run.description;
  EXPECT_EQ(frames_done.size(), 3u) << run.description;
  EXPECT_EQ(scripts, (std::set<std::string>{"main", "child", "grandchild"}))
      << run.description;
  EXPECT_EQ(std::count_if(run.events.begin(), run.events.end(),
                          [](const nlohmann::json& event) {
                            return event.value("event", "") == "load.end" &&
                                   event.value("main", false);
                          }),
            1)
      << "one end for the main frame's load";
}

}  // namespace
}  // namespace velto::e2e
