// The event loop of a page in the real renderer: a microtask checkpoint
// after each script element (after its error is reported), each timer, each
// animation frame callback and each script the client runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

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

}  // namespace
}  // namespace velto::e2e
