// A page's document through the executable: the tree the frame built,
// queried and changed by the page's script, with listeners whose clicks
// reach the bridge from the button and from window.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

using HostDomTest = HostTest;

TEST_F(HostDomTest, ClickHandlersReachTheBridge) {
  const HostRun run =
      RunPage("host_dom.html", {WaitFor("window:go"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getLiveStatus", "items:3:dom:true"},
                                          {"getToken", "click"},
                                          {"getToken", "window:go"}}))
      << run.description;
  // The throwing listener is reported, and the dispatch went on past it.
  const std::vector<std::string> errors = ConsoleErrors(run.events);
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [](const std::string& error) {
                            return error.find("listener broke") !=
                                   std::string::npos;
                          }))
      << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace velto::e2e
