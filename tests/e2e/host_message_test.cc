// The renderer declines every process message the browser process sends it.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

struct SendCase {
  const char* name;
  const char* message_name;
  json args;
};

// GoogleTest finds this through argument-dependent lookup, so a failure shows the case's name
// instead of the struct's raw bytes.
void PrintTo(const SendCase& c, std::ostream* os) {
  *os << c.name;
}

class HostMessageTest : public HostTest,
                        public ::testing::WithParamInterface<SendCase> {};

TEST_P(HostMessageTest, IsNotHandledAndNothingComesBack) {
  const SendCase& c = GetParam();
  const HostRun run =
      RunPage("host_idle.html",
              {WaitFor("idle"),
               {{"cmd", "send"}, {"name", c.message_name}, {"args", c.args}},
               // Runs after the renderer has dealt with the message.
               Exec("isCefStyle('after:send')"),
               WaitFor("after:send"),
               Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // The exact list is what shows that nothing came back: a reply from the renderer, printed as a
  // call, would be an extra entry.
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "idle"},
                                          {"isCefStyle", "after:send"}}))
      << run.description;

  Events received;
  for (const json& event : Filter(run.events, "process.message")) {
    // Only the browser-to-renderer direction is kept, so messages the page itself causes cannot
    // add to the single event expected below.
    if (event.value("from", "") == "browser" &&
        event.value("to", "") == "renderer") {
      received.push_back(event);
    }
  }
  ASSERT_EQ(received.size(), 1u) << run.description;
  EXPECT_EQ(received[0].value("name", ""), c.message_name);
  // The default is a JSON null, which differs from an empty array, so in the NoArguments case an
  // event without args still fails.
  EXPECT_EQ(received[0].value("args", json()), c.args);
  // The default is the opposite of what is expected, so an event that lacks the field fails as
  // well.
  EXPECT_EQ(received[0].value("handled", true), false) << received[0];
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostMessageTest,
    ::testing::Values(SendCase{"TheRenderersOwnMessageName",
                               "msg_from_txrb_render",
                               json::array({"getToken", "onToken"})},
                      SendCase{"EveryKindOfValue", "msg_to_txrb_render",
                               json::array({"text", 7, 2.5, true, nullptr})},
                      SendCase{"NoArguments", "ping", json::array()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::e2e
