// A page's document through the executable: the tree the frame built,
// queried and changed by the page's script (its own, and jQuery's), with
// listeners whose clicks reach the bridge from the button and from window.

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
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"getLiveStatus", "items:3:dom:true:SCRIPT"},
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

// jQuery 3 over the tree: building, querying and a handler it triggers.
TEST_F(HostDomTest, JqueryBuildsQueriesAndTriggers) {
  const HostRun run =
      RunPage("host_jquery.html", {WaitFor("click:go"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getLiveStatus", "jquery:3:bc"},
                                          {"getToken", "click:go"}}))
      << run.description;
  EXPECT_EQ(ConsoleErrors(run.events), std::vector<std::string>());
}

// A page that waits for its document: its ready handler reaches the bridge,
// and the click listener it added runs when the host clicks the button.
TEST_F(HostDomTest, ReadyHandlerAndClickReachTheBridge) {
  const HostRun run =
      RunPage("host_dom_ready.html",
              {WaitFor("ready"), Exec("document.getElementById('go').click()"),
               WaitFor("click"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getLiveStatus", "ready"},
                                          {"getToken", "click"}}))
      << run.description;
  EXPECT_EQ(ConsoleErrors(run.events), std::vector<std::string>());
}

// readyState's changes, DOMContentLoaded and load in the frame's order,
// <body onload> as the window's onload, heard before the load ends.
TEST_F(HostDomTest, LoadSequenceInOrder) {
  const std::string order =
      "loading,script:loading:SCRIPT,property:interactive:true,"
      "readystatechange:interactive,DOMContentLoaded:interactive:"
      "true,window:DOMContentLoaded,property:complete:true,"
      "readystatechange:complete,load:complete:true:true,"
      "body onload:true:load";
  const HostRun run =
      RunPage("host_load_order.html", {WaitFor(order), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getLiveStatus", order}}))
      << run.description;
  EXPECT_EQ(ConsoleErrors(run.events), std::vector<std::string>());
}

// What handlers, listeners and timers throw reaches window.onerror (its
// five arguments) and the error listeners, and the dispatch goes on; true
// from onerror keeps it from the console; an error thrown by an error
// listener goes to the console alone.
TEST_F(HostDomTest, ErrorsReachOnErrorThenTheConsole) {
  const HostRun run =
      RunPage("host_dom_errors.html", {WaitFor("getToken"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  ASSERT_EQ(run.calls.size(), 1u) << run.description;
  // The error value itself is not carried yet: typeof error is undefined.
  EXPECT_EQ(run.calls[0][1],
            "Uncaught Error: handler loud;listener:true:true;"
            "Uncaught Error: quiet listener|true|23|45|undefined;"
            "listener:true:true;after;"
            "Uncaught Error: nested timer|true|26|28|undefined;"
            "listener:true:true")
      << run.description;
  EXPECT_EQ(ConsoleErrors(run.events),
            (std::vector<std::string>{"Uncaught Error: handler loud",
                                      "Uncaught Error: from the error listener",
                                      "Uncaught Error: nested timer"}));
}

}  // namespace
}  // namespace velto::e2e
