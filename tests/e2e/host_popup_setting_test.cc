// CefBrowserSettings.javascript_open_windows: off, the page's own
// window.open opens nothing and the client is not asked.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

class HostPopupSettingTest : public HostTest {};

// Each case is a fresh velto-host run on the same page, judged three ways: by the calls the pages
// made, by the logged popup event and by the browsers created.
TEST_F(HostPopupSettingTest, OffBlocksTheScriptsWindows) {
  const struct {
    const char* label;
    std::vector<std::string> switches;
    // The "opened" call carries "null" in all three cases, so it can't tell them apart; the second
    // call, "popup", is what "off" must lack.
    std::vector<Call> calls;
    bool blocked;
  } cases[] = {
      {"default",
       {},
       {{"isCefStyle", "opened", "null"}, {"isCefStyle", "popup"}},
       false},
      {"on",
       {"--javascript-open-windows=on"},
       {{"isCefStyle", "opened", "null"}, {"isCefStyle", "popup"}},
       false},
      {"off",
       {"--javascript-open-windows=off"},
       {{"isCefStyle", "opened", "null"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {
        "--url=" + PagePath("opens_popup.html").string(), RunTimeoutSwitch()};
    // "default" adds no switch here, so it pins the setting's default to the same result as "on".
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ChildProcess* host = StartHost(args);
    ASSERT_TRUE(host);
    const int pid = host->pid();
    const HostRun run = Finish(host);
    ASSERT_EQ(run.exit_code, 0) << run.description;
    EXPECT_EQ(run.calls, c.calls) << run.description;
    // The fixture's one event log holds every case's run.
    const Events popups = Filter(run.events, "popup", pid);
    // A blocked attempt is logged too, so "off" also expects one event; the assert guards the
    // index below.
    ASSERT_EQ(popups.size(), 1u) << run.description;
    EXPECT_EQ(popups[0].value("blocked", false), c.blocked);
    size_t created = 0;
    for (const nlohmann::json& event :
         Filter(run.events, "browser.create", pid)) {
      // An event without the "popup" field counts as 0, so other browsers don't add to the total.
      created += event.value("popup", false) ? 1 : 0;
    }
    EXPECT_EQ(created, c.blocked ? 0u : 1u) << run.description;
  }
}

}  // namespace
}  // namespace velto::e2e
