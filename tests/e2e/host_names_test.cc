// The eight host functions are on window of every frame, by their exact
// names, in each new document.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

constexpr char kAllNames[] =
    "isCefStyle,isTXRBBrowser,getLiveStatus,isLineConnected,supportPK,"
    "getToken,switchLineCode,setLineAutoDisconnect";
constexpr char kFrameReport[] = "names:iframe";

// What host_names.html reports from its main frame and from its data:
// iframe: every name present, none in another case.
const Call kMainReport = {"isCefStyle", "names:main", kAllNames, ""};
const Call kIframeReport = {"isCefStyle", kFrameReport, kAllNames};

struct NamesCase {
  const char* name;
  // After the first document; each starts a second one.
  std::vector<json> commands;
};

void PrintTo(const NamesCase& c, std::ostream* os) {
  *os << c.name;
}

class HostNamesTest : public HostTest,
                      public ::testing::WithParamInterface<NamesCase> {};

TEST_P(HostNamesTest, EveryFrameHasAllEightNames) {
  const NamesCase& c = GetParam();
  const int documents = c.commands.empty() ? 1 : 2;
  std::vector<json> commands = {WaitFor(kFrameReport)};
  if (!c.commands.empty()) {
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    commands.push_back(WaitFor(kFrameReport));
  }
  commands.push_back(Command("close"));

  const HostRun run = RunPage("host_names.html", commands);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  std::vector<Call> expected;
  for (int i = 0; i < documents; ++i) {
    expected.push_back(kMainReport);
    expected.push_back(kIframeReport);
  }
  EXPECT_EQ(run.calls, expected) << run.description;

  // Each document had its own contexts, the iframe's from its data: URL.
  const int64_t main_frame = MainFrameId(run.events);
  int main_contexts = 0;
  int iframe_contexts = 0;
  for (const json& event : Filter(run.events, "context.create")) {
    if (event.value("frame", int64_t{-1}) == main_frame) {
      ++main_contexts;
    } else if (event.value("url", "").starts_with("data:text/html,")) {
      ++iframe_contexts;
    }
  }
  EXPECT_EQ(main_contexts, documents) << run.description;
  EXPECT_EQ(iframe_contexts, documents) << run.description;
  EXPECT_EQ(ConsoleErrors(run.events), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostNamesTest,
    ::testing::Values(NamesCase{"FirstDocument", {}},
                      NamesCase{"AfterReload", {Command("reload")}},
                      NamesCase{"AfterNavigation",
                                {NavigateTo("host_names.html", "link")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::e2e
