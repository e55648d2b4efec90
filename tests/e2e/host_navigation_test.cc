// Which navigations of the main frame the renderer lets through: history
// (back and forward) never, every other kind always.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

constexpr int kBackForward = 2;
constexpr char kPageA[] = "host_nav_a.html";
constexpr char kPageB[] = "host_nav_b.html";

const Call kLoadedA = {"isCefStyle", "loaded:a"};
const Call kLoadedB = {"isCefStyle", "loaded:b"};

// Reports which document the main frame holds (its pageMarker), once the
// renderer has dealt with everything sent before.
json Report(const std::string& tag) {
  // String() turns a marker that was never set into the text "undefined", so the call still
  // carries a string and the mismatch shows up in the list of calls.
  return Exec("isCefStyle('" + tag + "', String(window.pageMarker))");
}

bool EndsWith(const json& event, const char* page) {
  // The slash makes the whole file name match: "/host_nav_a.html" is accepted at the end, while a
  // longer name that merely ends the same way is not. A URL with a query or fragment after the
  // name does not match.
  return event.value("url", "").ends_with(std::string("/") + page);
}

struct HistoryCase {
  const char* name;
  // The ways to ask for the back navigation differ: a command to velto-host, or script run in the
  // page.
  std::vector<json> go_back;
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
  *os << c.name;
}

class HostHistoryTest : public HostTest,
                        public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HostHistoryTest, BackAndForwardAreCancelledAndTheDocumentStays) {
  // B has to be loaded on top of A first, since without a second document there is no earlier
  // history entry to go back to.
  std::vector<json> commands = {WaitFor("loaded:a"), NavigateTo(kPageB, "link"),
                                WaitFor("loaded:b")};
  commands.insert(commands.end(), GetParam().go_back.begin(),
                  GetParam().go_back.end());
  // Each report runs after whatever the command before it set off.
  const std::vector<json> rest = {
      Report("after:back"),    WaitFor("after:back"),    Command("forward"),
      Report("after:forward"), WaitFor("after:forward"), Command("close")};
  commands.insert(commands.end(), rest.begin(), rest.end());

  const HostRun run = RunPage(kPageA, commands);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // A's script ran once only, and B's document is the one still there.
  EXPECT_EQ(run.calls,
            (std::vector<Call>{kLoadedA,
                               kLoadedB,
                               {"isCefStyle", "after:back", "b"},
                               {"isCefStyle", "after:forward", "b"}}))
      << run.description;

  const int64_t main_frame = MainFrameId(run.events);
  // Collects history navigations by type, whatever set them off. The number is left open: at least
  // one must exist, the first must aim at A, and each one logged must be cancelled.
  Events history;
  for (const json& event : FrameEvents(run.events, "navigation", main_frame)) {
    if (event.value("type", -1) == kBackForward) {
      history.push_back(event);
    }
  }
  // Stops here when the list is empty: front() below needs an element, and the loop over no events
  // would pass without checking anything.
  ASSERT_FALSE(history.empty()) << "no back navigation\n" << run.description;
  EXPECT_TRUE(EndsWith(history.front(), kPageA)) << history.front();
  for (const json& event : history) {
    EXPECT_TRUE(event.value("cancelled", false)) << event;
  }

  const Events documents =
      FrameEvents(run.events, "frame.document", main_frame);
  // One document each for A and B. A third would mean that a back or forward navigation had
  // committed, even if the page ended up on B again.
  ASSERT_EQ(documents.size(), 2u) << run.description;
  EXPECT_TRUE(EndsWith(documents[0], kPageA)) << documents[0];
  EXPECT_TRUE(EndsWith(documents[1], kPageB)) << documents[1];
  // Contexts follow the documents one to one, so a cancelled navigation must not have created a
  // script context either.
  EXPECT_EQ(FrameEvents(run.events, "context.create", main_frame).size(), 2u)
      << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostHistoryTest,
    ::testing::Values(
        HistoryCase{"BackCommand", {Command("back")}},
        HistoryCase{"HistoryBackInThePage", {Exec("history.back()")}},
        HistoryCase{"HistoryGoInThePage", {Exec("history.go(-1)")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProceedCase {
  const char* name;
  std::vector<json> navigate;
  // The type expected in the navigation event, as a number; it is compared with the value logged
  // for the second navigation.
  int type;
  // The page it goes to, and what that page sends when it has loaded.
  const char* page;
  const char* loaded;
};

void PrintTo(const ProceedCase& c, std::ostream* os) {
  *os << c.name;
}

class HostNavigationTest : public HostTest,
                           public ::testing::WithParamInterface<ProceedCase> {};

TEST_P(HostNavigationTest, LoadsTheNewDocument) {
  const ProceedCase& c = GetParam();
  // The case's navigation starts only after A has reported itself, which fixes the order of the
  // events: index 0 is the load of A, index 1 the navigation under test.
  std::vector<json> commands = {WaitFor("loaded:a")};
  commands.insert(commands.end(), c.navigate.begin(), c.navigate.end());
  commands.push_back(WaitFor(c.loaded));
  commands.push_back(Command("close"));

  const HostRun run = RunPage(kPageA, commands);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // For the cases that reload, c.loaded is "loaded:a", so the list expected is "loaded:a" twice:
  // the script of A must run again in the new document.
  EXPECT_EQ(run.calls, (std::vector<Call>{kLoadedA, {"isCefStyle", c.loaded}}))
      << run.description;

  const int64_t main_frame = MainFrameId(run.events);
  const Events navigations = FrameEvents(run.events, "navigation", main_frame);
  // Exactly two, checked before indexing. An extra navigation, for instance one issued a second
  // time, fails here rather than shifting the entries examined below.
  ASSERT_EQ(navigations.size(), 2u) << run.description;
  EXPECT_EQ(navigations[1].value("type", -1), c.type) << navigations[1];
  // The default true makes an event without the field fail, so a missing value is not taken for a
  // navigation that was let through.
  EXPECT_EQ(navigations[1].value("cancelled", true), false) << navigations[1];
  EXPECT_TRUE(EndsWith(navigations[1], c.page)) << navigations[1];

  const Events documents =
      FrameEvents(run.events, "frame.document", main_frame);
  // For a reload both documents have A's URL, so it is the count that proves a new document was
  // made and the old one not merely kept.
  ASSERT_EQ(documents.size(), 2u) << run.description;
  EXPECT_TRUE(EndsWith(documents[1], c.page)) << documents[1];
  EXPECT_EQ(FrameEvents(run.events, "context.create", main_frame).size(), 2u)
      << run.description;
}

json NavigateWithoutType(const char* page) {
  // Leaves the type key out altogether, unlike NavigateTo. The case that uses it expects type 0,
  // the same as for an explicit "link".
  return {{"cmd", "navigate"}, {"url", PagePath(page).string()}};
}

// Each case pairs a trigger with the type it must be logged as. Script in the page shares numbers
// with commands: assigning location.href gives 5 like "other", and location.reload() gives 3 like
// the reload command. Type 2 is absent because history navigations are cancelled and are covered
// by the history cases above.
INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostNavigationTest,
    ::testing::Values(
        ProceedCase{"Link",
                    {NavigateTo(kPageB, "link")},
                    0,
                    kPageB,
                    "loaded:b"},
        ProceedCase{"LinkWhenNoTypeIsGiven",
                    {NavigateWithoutType(kPageB)},
                    0,
                    kPageB,
                    "loaded:b"},
        ProceedCase{"Form",
                    {NavigateTo(kPageB, "form")},
                    1,
                    kPageB,
                    "loaded:b"},
        ProceedCase{"Reload", {Command("reload")}, 3, kPageA, "loaded:a"},
        ProceedCase{"Resubmit",
                    {NavigateTo(kPageB, "resubmit")},
                    4,
                    kPageB,
                    "loaded:b"},
        ProceedCase{"Other",
                    {NavigateTo(kPageB, "other")},
                    5,
                    kPageB,
                    "loaded:b"},
        ProceedCase{"LocationInThePage",
                    {Exec("location.href = 'host_nav_b.html'")},
                    5,
                    kPageB,
                    "loaded:b"},
        ProceedCase{"ReloadInThePage",
                    {Exec("location.reload()")},
                    3,
                    kPageA,
                    "loaded:a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::e2e
