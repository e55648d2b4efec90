// A page's call with a large argument: within the IPC limit it reaches the
// host whole; past it the call is refused, said so in the event log and on
// the page's console, and the page goes on calling.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

// Characters travel as UTF-16: 9 Mi of them are 18 MiB on the wire, past
// what a 16 MiB frame would carry, and few enough to copy quickly under a
// sanitizer.
constexpr size_t kLargeChars = size_t{9} * 1024 * 1024;
// 130 MiB on the wire, past the 128 MiB limit.
constexpr size_t kOversizedChars = size_t{65} * 1024 * 1024;

json CallWithLargeString(const std::string& tag, size_t chars) {
  return Exec("getToken('" + tag + "', 'y'.repeat(" + std::to_string(chars) +
              "))");
}

class HostLargeMessageTest : public HostTest {};

TEST_F(HostLargeMessageTest, ALargeArgumentArrivesWhole) {
  const HostRun run =
      RunPage("host_idle.html",
              {WaitFor("idle"), CallWithLargeString("large", kLargeChars),
               WaitFor("large"), Exec("isCefStyle('after')"), WaitFor("after"),
               Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  ASSERT_EQ(run.calls.size(), 3u) << run.description;
  EXPECT_EQ(run.calls[0], (std::vector<std::string>{"getToken", "idle"}));
  ASSERT_EQ(run.calls[1].size(), 3u);
  EXPECT_EQ(run.calls[1][1], "large");
  EXPECT_TRUE(run.calls[1][2] == std::string(kLargeChars, 'y'))
      << "an argument of " << run.calls[1][2].size() << " characters";
  EXPECT_EQ(run.calls[2], (std::vector<std::string>{"isCefStyle", "after"}));
  EXPECT_TRUE(Filter(run.events, "ipc.error").empty()) << run.description;
  EXPECT_TRUE(ConsoleErrors(run.events).empty()) << run.description;
}

TEST_F(HostLargeMessageTest, AnOversizedCallIsRefusedAloudAndThePageGoesOn) {
  const HostRun run = RunPage(
      "host_idle.html",
      {WaitFor("idle"), CallWithLargeString("oversized", kOversizedChars),
       Exec("isCefStyle('after')"), WaitFor("after"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"getToken", "idle"}, {"isCefStyle", "after"}}))
      << run.description;

  const Events errors = Filter(run.events, "ipc.error");
  ASSERT_EQ(errors.size(), 1u) << run.description;
  EXPECT_EQ(errors[0].value("direction", ""), "send") << errors[0];
  EXPECT_EQ(errors[0].value("name", ""), "msg_from_txrb_render") << errors[0];
  EXPECT_EQ(errors[0].value("error", ""),
            "frame of 136314982 bytes exceeds the 134217728-byte limit")
      << errors[0];

  const std::vector<std::string> console = ConsoleErrors(run.events);
  ASSERT_EQ(console.size(), 1u) << run.description;
  EXPECT_EQ(console[0],
            "Process message msg_from_txrb_render not sent: frame of "
            "136314982 bytes exceeds the 134217728-byte limit");
  // The renderer is the same one throughout: the channel stayed up.
  EXPECT_TRUE(Filter(run.events, "renderer.terminated").empty())
      << run.description;
}

}  // namespace
}  // namespace velto::e2e
