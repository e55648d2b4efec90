// What the browser process does around the renderer under velto-host: the
// right-click menu, the platform's own dialogs, the error pages the renderer
// shows for failed loads, and the requests it sends to the network.

#include <chrono>
#include <csignal>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/e2e/test_env.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

// What the event log gives as the "type" of a history navigation, in either direction as far as
// the name goes; the menu test meets it after a chosen Back.
constexpr int kBackForward = 2;
// The load error code logged together with the text ERR_ABORTED. It turns up both when the
// renderer cancels a navigation and when the page refuses to be left.
constexpr int kAborted = -3;
// The id that the logged menu items pair with "Back", and so also the value a "choose" has to
// carry to pick it.
constexpr int kBack = 100;
constexpr char kPageA[] = "host_nav_a.html";
constexpr char kPageB[] = "host_nav_b.html";

// Each page announces itself with one of these calls. The same "loaded:" text is what the tests
// pass to WaitFor, so a change in a page's script has to be made here and in those commands too.
const Call kLoadedA = {"isCefStyle", "loaded:a"};
const Call kLoadedB = {"isCefStyle", "loaded:b"};
const Call kLoadedLeave = {"getToken", "loaded:leave"};

// Reports which document the main frame holds, once the renderer has dealt
// with everything sent before.
json Report(const std::string& tag) {
  // Tag "after:menu" run on page B comes back as the call {"isCefStyle", "after:menu", "b"}.
  // String() turns a missing marker into "undefined", so the call still arrives with three parts.
  // The tag is pasted between single quotes and must not contain a quote or a backslash.
  return Exec("isCefStyle('" + tag + "', String(window.pageMarker))");
}

// With no value the command has no "choose" key at all, which differs from sending "choose": 0.
// The menu test covers both, and both leave nothing chosen.
json RightClick(std::optional<int> choose) {
  json command = {{"cmd", "context_menu"}, {"x", 10}, {"y", 20}};
  if (choose) {
    command["choose"] = *choose;
  }
  return command;
}

// The slash makes the page name match as a whole last path segment: "/x_host_nav_b.html" does not
// count as host_nav_b.html.
bool EndsWith(const json& event, const char* page) {
  return event.value("url", "").ends_with(std::string("/") + page);
}

// The browser process is the one that made the browser.
int BrowserPid(const Events& events) {
  // Without a browser.create event this is -1, while the callers read an event's missing "pid" as
  // 0. The two defaults differ, so two absent values cannot pass for a match.
  const Events created = Filter(events, "browser.create");
  return created.empty() ? -1 : created[0].value("pid", -1);
}

// Keeps the load.error lines the renderer wrote and leaves out those of other processes, so a
// count of one means the renderer reported one failure.
Events RendererLoadErrors(const Events& events) {
  Events errors;
  for (const json& event : Filter(events, "load.error")) {
    if (event.value("process", "") == "renderer") {
      errors.push_back(event);
    }
  }
  return errors;
}

// Error pages are logged with the source "string" and served pages with "network". An empty result
// for "string" is how the tests show that a failed or cancelled load put up no error page.
Events DocumentsFrom(const Events& events, const char* source) {
  Events documents;
  for (const json& event : Filter(events, "frame.document")) {
    if (event.value("source", "") == source) {
      documents.push_back(event);
    }
  }
  return documents;
}

class BrowserSideTest : public HostTest {
 protected:
  // Starts velto-host with all its commands given up front and returns what Finish() gathers once
  // it ends. The list therefore has to contain something that closes the browser, and a WaitFor
  // wherever a later command depends on the page having got somewhere.
  HostRun RunHost(const std::string& url,
                  std::vector<std::string> switches,
                  const std::vector<json>& commands) {
    // The parameter is a copy, so the caller's list is left alone. The URL and the timeout come
    // first, followed by the case's own switches in their given order.
    switches.insert(switches.begin(), {"--url=" + url, RunTimeoutSwitch()});
    std::vector<std::string> lines;
    for (const json& command : commands) {
      // dump() without an indent writes no line breaks and escapes those inside strings, so each
      // command stays a single line.
      lines.push_back(command.dump());
    }
    ChildProcess* process = StartHost(switches, lines);
    if (!process) {
      return {};
    }
    return Finish(process);
  }
};

// The platform shows its own menu: velto-host's client has no menu handler.
struct MenuCase {
  // Also becomes the last part of the test's name, so it has to be unique within the suite and
  // made of letters and digits.
  const char* name;
  // On B after a link from A, or on A, the first page.
  bool on_second_page;
  // The menu id to ask for. This is the request; whether it was accepted is told by |chosen|, and
  // the two differ when the item is disabled or absent.
  std::optional<int> choose;
  // What the event log says was chosen; null: nothing, the menu went away.
  json chosen;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class HostContextMenuTest : public BrowserSideTest,
                            public ::testing::WithParamInterface<MenuCase> {};

// One run per case. The page reports its document after the menu has been dealt with, and the log
// then shows whether the choice led to a navigation, an error or a new document.
TEST_P(HostContextMenuTest, OffersThePageMenuAndCarriesOutWhatIsChosen) {
  const MenuCase& c = GetParam();
  // A has to be loaded before the link is followed, so that B really has a page behind it for Back
  // to lead to.
  std::vector<json> commands = {WaitFor("loaded:a")};
  if (c.on_second_page) {
    commands.push_back(NavigateTo(kPageB, "link"));
    commands.push_back(WaitFor("loaded:b"));
  }
  commands.push_back(RightClick(c.choose));
  // The report follows the click and is waited for before closing. Closing straight after the
  // click could end the browser before the choice had any effect to observe.
  commands.push_back(Report("after:menu"));
  commands.push_back(WaitFor("after:menu"));
  commands.push_back(Command("close"));

  const HostRun run = RunHost(PagePath(kPageA).string(), {}, commands);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  std::vector<Call> expected_calls = {kLoadedA};
  if (c.on_second_page) {
    expected_calls.push_back(kLoadedB);
  }
  // The page still holds the document it held before the menu.
  expected_calls.push_back(
      {"isCefStyle", "after:menu", c.on_second_page ? "b" : "a"});
  EXPECT_EQ(run.calls, expected_calls) << run.description;

  const Events menus = Filter(run.events, "context_menu");
  ASSERT_EQ(menus.size(), 1u) << run.description;
  // The menu belongs to the process that made the browser, not to the renderer whose page was
  // clicked.
  EXPECT_EQ(menus[0].value("pid", 0), BrowserPid(run.events)) << menus[0];
  // The pid changes from run to run, so it is checked above and removed here. The rest is compared
  // as a whole object, which means an extra key in the event fails the test as well.
  json menu = menus[0];
  menu.erase("pid");
  // The item list is the same in all the cases, so Back and Forward are listed even when they
  // cannot be chosen. The inner pairs start with a number, which makes nlohmann::json build arrays
  // such as [100, "Back"] and not an object.
  EXPECT_EQ(menu, (json{{"event", "context_menu"},
                        {"browser", 1},
                        {"items",
                         {{100, "Back"},
                          {101, "Forward"},
                          {131, "Print..."},
                          {132, "View source"}}},
                        {"shown_by", "platform"},
                        {"chosen", c.chosen}}));

  const int64_t main_frame = MainFrameId(run.events);
  const Events navigations = FrameEvents(run.events, "navigation", main_frame);
  // One navigation for A, and a second one when the link to B was followed. In BackAfterALink the
  // chosen Back adds a third, so 2 + 1 = 3 are expected.
  const size_t before_menu = c.on_second_page ? 2 : 1;
  // Goes by what the log must say was chosen, not by what was asked for: BackOnTheFirstPage asks
  // for 100 but has a null |chosen|, so no further navigation is expected.
  const bool goes_back = c.chosen == kBack;
  ASSERT_EQ(navigations.size(), before_menu + (goes_back ? 1 : 0))
      << run.description;
  if (goes_back) {
    // The renderer cancels history navigations, without an error page.
    EXPECT_EQ(navigations.back().value("type", -1), kBackForward);
    // The default is the opposite of what is expected, so an event that lacks the key fails
    // instead of passing unnoticed.
    EXPECT_TRUE(navigations.back().value("cancelled", false));
    EXPECT_TRUE(EndsWith(navigations.back(), kPageA)) << navigations.back();
    const Events errors = RendererLoadErrors(run.events);
    ASSERT_EQ(errors.size(), 1u) << run.description;
    EXPECT_EQ(errors[0].value("code", 0), kAborted) << errors[0];
    EXPECT_EQ(errors[0].value("text", ""), "ERR_ABORTED") << errors[0];
  } else {
    // Looks at load errors from any process, a wider check than RendererLoadErrors().
    EXPECT_TRUE(Filter(run.events, "load.error").empty()) << run.description;
  }
  // A cancelled Back adds a navigation but no document: BackAfterALink logs three navigations and
  // still just two documents.
  EXPECT_EQ(FrameEvents(run.events, "frame.document", main_frame).size(),
            before_menu)
      << run.description;
  EXPECT_TRUE(DocumentsFrom(run.events, "string").empty()) << run.description;
}

// Print and View source are logged as chosen, yet the test expects the same navigations and
// documents as when the menu is dismissed. Ids that cannot be picked, such as 101 with nothing
// ahead or the unlisted 102, are logged as null.
INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostContextMenuTest,
    ::testing::Values(
        MenuCase{"NothingChosenOnTheFirstPage", false, std::nullopt, nullptr},
        // Back is there but disabled: nothing is behind the first page.
        MenuCase{"BackOnTheFirstPage", false, kBack, nullptr},
        MenuCase{"BackAfterALink", true, kBack, kBack},
        MenuCase{"ZeroDismisses", true, 0, nullptr},
        MenuCase{"NothingChosenDismisses", true, std::nullopt, nullptr},
        // The renderer never lets history move back, so nothing is ahead.
        MenuCase{"ForwardWithNothingAhead", true, 101, nullptr},
        MenuCase{"PrintHasNothingToDo", true, 131, 131},
        MenuCase{"ViewSourceHasNothingToDo", true, 132, 132},
        // Reload is carried out when chosen, but the page menu has no Reload.
        MenuCase{"ReloadIsNotInTheMenu", true, 102, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// host_dialogs.html calls alert("note"), confirm("sure?"),
// prompt("name?", "the default") and prompt("bare?"), then reports what
// they returned: velto-host's client has no dialog handler, so the
// platform's own dialogs answer.
struct DialogCase {
  const char* name;
  // Passed to RunHost() unchanged, after the URL and the timeout.
  std::vector<std::string> switches;
  // As JSON.
  const char* confirmed;
  // What prompt("name?", "the default") returns; |bare| is the same for the prompt without a
  // default. Both are used twice, as the exact text the page reports and, once parsed, as the
  // answer in the log, so the spelling has to match the page's JSON.
  const char* named;
  const char* bare;
};

void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

class HostDialogTest : public BrowserSideTest,
                       public ::testing::WithParamInterface<DialogCase> {};

// Checks the same answers from two sides: as the values the page's script got back, and as the
// dialog events the browser process logged.
TEST_P(HostDialogTest, ThePlatformAnswersAsTheSwitchesSay) {
  const DialogCase& c = GetParam();
  const HostRun run =
      RunHost(PagePath("host_dialogs.html").string(), c.switches,
              {WaitFor("dialogs"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.stderr_text, "");
  // "undefined" is the result of alert(), which returns nothing. It has no JSON form, which is why
  // the case holds no field for it and the table below uses null.
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "dialogs", "undefined",
                                           c.confirmed, c.named, c.bare}}))
      << run.description;

  struct Asked {
    const char* type;
    const char* message;
    json answer;
  };
  // In the order in which the page calls them. The dialogs block the script, so the log has to
  // show the same order.
  const Asked asked[] = {{"alert", "note", nullptr},
                         {"confirm", "sure?", json::parse(c.confirmed)},
                         {"prompt", "name?", json::parse(c.named)},
                         {"prompt", "bare?", json::parse(c.bare)}};
  const Events dialogs = Filter(run.events, "dialog");
  // Has to stop the test on a mismatch, because the loop indexes |asked| by the number of logged
  // dialogs.
  ASSERT_EQ(dialogs.size(), std::size(asked)) << run.description;
  for (size_t i = 0; i < dialogs.size(); ++i) {
    SCOPED_TRACE(asked[i].message);
    const json& event = dialogs[i];
    const json& answer = asked[i].answer;
    EXPECT_EQ(event.value("pid", 0), BrowserPid(run.events));
    EXPECT_EQ(event.value("browser", 0), 1);
    EXPECT_EQ(event.value("type", ""), asked[i].type);
    EXPECT_EQ(event.value("message", ""), asked[i].message);
    EXPECT_EQ(event.value("answered_by", ""), "platform");
    // An alert is only ever dismissed; a cancelled prompt has no text.
    const bool accepted = answer.is_string() || answer == true ||
                          std::string(asked[i].type) == "alert";
    // For "--dialog=cancel" confirm parses to false and the prompts to null, so those three expect
    // false while the alert still expects true. The default is the negated expectation, so a
    // missing "result" fails in either case.
    EXPECT_EQ(event.value("result", !accepted), accepted) << event;
    // A missing "input" reads as JSON null, which equals no string, so the key has to be there
    // even for an alert or a confirm.
    EXPECT_EQ(event.value("input", json()),
              answer.is_string() ? answer : json(""))
        << event;
  }
}

// "--prompt-text=abc" replaces the page's own default as well as filling the prompt that has none:
// both return "abc", where the run without switches gives "the default" for the first. With
// "--dialog=cancel" the text is not used.
INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostDialogTest,
    ::testing::Values(
        DialogCase{"NoSwitches", {}, "true", R"("the default")", R"("")"},
        DialogCase{"DialogOk",
                   {"--dialog=ok"},
                   "true",
                   R"("the default")",
                   R"("")"},
        DialogCase{"DialogCancel",
                   {"--dialog=cancel"},
                   "false",
                   "null",
                   "null"},
        DialogCase{"PromptText",
                   {"--prompt-text=abc"},
                   "true",
                   R"("abc")",
                   R"("abc")"},
        DialogCase{"EmptyPromptText",
                   {"--prompt-text="},
                   "true",
                   R"("")",
                   R"("")"},
        // Only the first "=" ends the switch's name; spaces and UTF-8 stay.
        DialogCase{"PromptTextAsWritten",
                   {"--prompt-text= a=b \xE7\x9B\xB4 "},
                   "true",
                   "\" a=b \xE7\x9B\xB4 \"",
                   "\" a=b \xE7\x9B\xB4 \""},
        DialogCase{"CancelOutranksPromptText",
                   {"--dialog=cancel", "--prompt-text=abc"},
                   "false",
                   "null",
                   "null"},
        DialogCase{"LeavePageDoesNotTouchThem",
                   {"--leave-page=no"},
                   "true",
                   R"("the default")",
                   R"("")"}),
    [](const auto& info) { return std::string(info.param.name); });

// host_leave.html asks to stay when it is left.
struct LeaveCase {
  const char* name;
  std::vector<std::string> switches;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes the cases in which the platform agrees to leave. HostStayOnPageTest has those in which it
// does not.
class HostLeavePageTest : public BrowserSideTest,
                          public ::testing::WithParamInterface<LeaveCase> {};

// An unforced close makes the page ask, the platform answers yes, and the close goes ahead: one
// dialog, no browser.close_cancelled and one browser.close.
TEST_P(HostLeavePageTest, CloseLeavesAPageThatAsksToStay) {
  const HostRun run =
      RunHost(PagePath("host_leave.html").string(), GetParam().switches,
              {WaitFor("loaded:leave"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.stderr_text, "");
  EXPECT_EQ(run.calls, std::vector<Call>{kLoadedLeave}) << run.description;
  const Events dialogs = Filter(run.events, "dialog");
  ASSERT_EQ(dialogs.size(), 1u) << run.description;
  EXPECT_EQ(dialogs[0].value("type", ""), "beforeunload") << dialogs[0];
  EXPECT_EQ(dialogs[0].value("message", ""),
            "Changes you made may not be saved.");
  EXPECT_EQ(dialogs[0].value("answered_by", ""), "platform") << dialogs[0];
  EXPECT_EQ(dialogs[0].value("result", false), true) << dialogs[0];
  EXPECT_TRUE(Filter(run.events, "browser.close_cancelled").empty())
      << run.description;
  EXPECT_EQ(Filter(run.events, "browser.close").size(), 1u) << run.description;
}

// "--leave-page=no" cannot be a case here: the single unforced close would be cancelled, and
// nothing later in the command list would end the run.
INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostLeavePageTest,
    ::testing::Values(LeaveCase{"ByDefault", {}},
                      LeaveCase{"LeavePageYes", {"--leave-page=yes"}},
                      // Script dialogs and the leave-page question are apart.
                      LeaveCase{"DialogCancel", {"--dialog=cancel"}}),
    [](const auto& info) { return std::string(info.param.name); });

class HostStayOnPageTest : public BrowserSideTest {
 protected:
  // What the browser process logged of closing and asking, in order.
  static std::vector<std::string> ClosingSteps(const Events& events) {
    // Puts three kinds of event into one list, because the tests care about their order relative
    // to each other, which separate Filter() calls would lose. Other events are skipped.
    std::vector<std::string> steps;
    for (const json& event : events) {
      const std::string name = event.value("event", "");
      if (name == "browser.closing") {
        // An event without "force" counts as an ordinary close.
        steps.push_back(event.value("force", false) ? "closing:force"
                                                    : "closing");
      } else if (name == "dialog") {
        // A refused question becomes "dialog:beforeunload:platform:stay". A missing "result" reads
        // as "leave", so "stay" appears just where the log says false.
        steps.push_back("dialog:" + event.value("type", "") + ":" +
                        event.value("answered_by", "") + ":" +
                        (event.value("result", true) ? "leave" : "stay"));
      } else if (name == "browser.close_cancelled" || name == "browser.close") {
        steps.push_back(name);
      }
    }
    return steps;
  }
};

// The report between the two closes shows that the page still runs its script and holds its
// document after the refusal. The forced close is then the one thing that ends the run.
TEST_F(HostStayOnPageTest, CloseIsCancelledAndAForcedCloseDoesNotAsk) {
  const HostRun run =
      RunHost(PagePath("host_leave.html").string(), {"--leave-page=no"},
              {WaitFor("loaded:leave"),
               Command("close"),
               Report("after:close"),
               WaitFor("after:close"),
               {{"cmd", "close"}, {"force", true}}});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.stderr_text, "");
  EXPECT_EQ(
      run.calls,
      (std::vector<Call>{kLoadedLeave, {"isCefStyle", "after:close", "leave"}}))
      << run.description;
  // Two closes but one dialog: the question sits between "closing" and its cancellation, and
  // nothing comes between "closing:force" and "browser.close".
  EXPECT_EQ(ClosingSteps(run.events),
            (std::vector<std::string>{
                "closing", "dialog:beforeunload:platform:stay",
                "browser.close_cancelled", "closing:force", "browser.close"}))
      << run.description;
}

// The same question, raised by a navigation instead of a close. The run has to end with a forced
// close, as an ordinary one would be refused too.
TEST_F(HostStayOnPageTest, NavigationAwayKeepsTheDocument) {
  const HostRun run =
      RunHost(PagePath("host_leave.html").string(), {"--leave-page=no"},
              {WaitFor("loaded:leave"),
               NavigateTo(kPageB, "link"),
               Report("after:navigate"),
               WaitFor("after:navigate"),
               {{"cmd", "close"}, {"force", true}}});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{kLoadedLeave,
                               {"isCefStyle", "after:navigate", "leave"}}))
      << run.description;
  // No browser.close_cancelled here: staying put called off a navigation, and no close was under
  // way when the page asked.
  EXPECT_EQ(ClosingSteps(run.events),
            (std::vector<std::string>{"dialog:beforeunload:platform:stay",
                                      "closing:force", "browser.close"}))
      << run.description;

  const int64_t main_frame = MainFrameId(run.events);
  const Events navigations = FrameEvents(run.events, "navigation", main_frame);
  // The first page and the attempt to reach B. The attempt is logged although it never produces a
  // document.
  ASSERT_EQ(navigations.size(), 2u) << run.description;
  // The renderer let it through; the page held it up.
  EXPECT_FALSE(navigations[1].value("cancelled", true)) << navigations[1];
  // Being held up by the page ends the load of B with the same -3 as a navigation the renderer
  // cancels, so the code alone does not tell the two apart; the "cancelled" flag does.
  const Events errors = RendererLoadErrors(run.events);
  ASSERT_EQ(errors.size(), 1u) << run.description;
  EXPECT_EQ(errors[0].value("code", 0), kAborted) << errors[0];
  EXPECT_TRUE(EndsWith(errors[0], kPageB)) << errors[0];
  EXPECT_EQ(FrameEvents(run.events, "frame.document", main_frame).size(), 1u)
      << run.description;
  EXPECT_TRUE(DocumentsFrom(run.events, "string").empty()) << run.description;
}

HttpTestServer::Reply Html(std::string body) {
  HttpTestServer::Reply reply =
      HttpTestServer::Text(200, "OK", std::move(body));
  // Assigning replaces the headers Text() set up, so the reply is served as HTML and its markup
  // and scripts are taken as a page.
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  return reply;
}

class HostLoadErrorTest : public BrowserSideTest {};

// A failure inside a frame stays there: the outer document remains as served, and the error page
// is a document of the iframe.
TEST_F(HostLoadErrorTest, IframeOnAClosedPortShowsTheErrorPageInItsFrame) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  // Nothing listens on this loopback port, so the connection is refused at once and no outside
  // network is involved.
  const std::string failed =
      "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) +
      "/inner.html";
  // The page embeds the failing URL, so that has to be built first, and the route has to be in
  // place before the host starts and asks for it.
  server.Route(
      "/outer.html",
      Html("<!doctype html><title>outer</title><iframe src=\"" + failed +
           "\"></iframe><script>window.pageMarker = 'outer';"
           "getToken('loaded:outer');</script>"));

  // The iframe loads after the page's scripts, before what comes next.
  const HostRun run = RunHost(server.Url("/outer.html"), {},
                              {WaitFor("loaded:outer"), Report("after:frames"),
                               WaitFor("after:frames"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"getToken", "loaded:outer"},
                               {"isCefStyle", "after:frames", "outer"}}))
      << run.description;

  const int64_t main_frame = MainFrameId(run.events);
  const Events main_documents =
      FrameEvents(run.events, "frame.document", main_frame);
  // The outer page is loaded once, from the network. A second document here would mean the
  // iframe's failure had replaced it.
  ASSERT_EQ(main_documents.size(), 1u) << run.description;
  EXPECT_EQ(main_documents[0].value("source", ""), "network");
  EXPECT_EQ(main_documents[0].value("url", ""), server.Url("/outer.html"));

  const Events errors = RendererLoadErrors(run.events);
  ASSERT_EQ(errors.size(), 1u) << run.description;
  // value() returns the type of its default, so int64_t{-1} keeps a 64-bit frame id from being
  // narrowed to int.
  const int64_t iframe = errors[0].value("frame", int64_t{-1});
  EXPECT_NE(iframe, main_frame);
  EXPECT_EQ(errors[0].value("code", 0), -102) << errors[0];
  EXPECT_EQ(errors[0].value("text", ""), "ERR_CONNECTION_REFUSED");
  EXPECT_EQ(errors[0].value("url", ""), failed);

  const Events error_pages = DocumentsFrom(run.events, "string");
  ASSERT_EQ(error_pages.size(), 1u) << run.description;
  // The error page has to be in the frame whose load failed, and it keeps the URL that was asked
  // for.
  EXPECT_EQ(error_pages[0].value("frame", int64_t{-1}), iframe);
  EXPECT_FALSE(error_pages[0].value("main", true));
  EXPECT_EQ(error_pages[0].value("url", ""), failed);
  // Compared in full, so the wording, the URL, the error's name and its number are all fixed by
  // this test.
  EXPECT_EQ(
      error_pages[0].value("html", ""),
      "<html><body bgcolor=\"white\"><h2>Failed to load URL " + failed +
          " with error ERR_CONNECTION_REFUSED (-102).</h2></body></html>");
  // The iframe gets the error page as its one document, with no other document logged before or
  // after it.
  EXPECT_EQ(FrameEvents(run.events, "frame.document", iframe).size(), 1u);
}

// The same failure in the main frame. The .invalid domain is reserved and has no hosts, so the
// lookup fails wherever the test runs.
TEST_F(HostLoadErrorTest, HostThatDoesNotResolveShowsTheErrorPageInTheMain) {
  const std::string url = "http://nohost.invalid/";
  // The error page makes no call of its own to wait for. The test therefore runs a script in it
  // and waits for that script's call, which also proves that the page's functions are there.
  const HostRun run = RunHost(url, {},
                              {Exec("isCefStyle('after:load')"),
                               WaitFor("after:load"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // The error page is a document like any other, with the page's functions.
  EXPECT_EQ(run.calls, (std::vector<Call>{{"isCefStyle", "after:load"}}))
      << run.description;

  const Events errors = RendererLoadErrors(run.events);
  ASSERT_EQ(errors.size(), 1u) << run.description;
  EXPECT_EQ(errors[0].value("code", 0), -105) << errors[0];
  EXPECT_EQ(errors[0].value("text", ""), "ERR_NAME_NOT_RESOLVED");

  const int64_t main_frame = MainFrameId(run.events);
  EXPECT_EQ(errors[0].value("frame", int64_t{-1}), main_frame);
  const Events documents =
      FrameEvents(run.events, "frame.document", main_frame);
  // The error page is the main frame's first and only document, and it carries the failed URL as
  // its own.
  ASSERT_EQ(documents.size(), 1u) << run.description;
  EXPECT_EQ(documents[0].value("source", ""), "string");
  EXPECT_EQ(documents[0].value("url", ""), url);
  EXPECT_EQ(documents[0].value("html", ""),
            "<html><body bgcolor=\"white\"><h2>Failed to load URL "
            "http://nohost.invalid/ with error ERR_NAME_NOT_RESOLVED "
            "(-105).</h2></body></html>");
}

class HostRequestTest : public BrowserSideTest {};

// Images and stylesheets load without the page waiting for them.
std::vector<HttpTestServer::Request> RequestsOnceThereAre(
    const HttpTestServer& server,
    size_t count) {
  // Polls every 20 ms until |count| requests are in or kTimeout has passed. On a timeout it
  // returns the shorter list without failing, and leaves it to the caller to notice what is
  // missing.
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (server.requests().size() < count &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Asks the server again, so the list may hold more than |count| requests if others came in after
  // the last check.
  return server.requests();
}

// Compares three views of the same six requests: what the page should cause, what the server
// received and what the browser process logged.
TEST_F(HostRequestTest, EveryResourceReachesTheServerThroughTheBrowser) {
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  // The script and the XHR (opened with false, so synchronous) hold up the parser, and the iframe
  // comes last. That fixes the order of the three calls checked below. The stylesheet and the
  // image make no calls and may finish at any time.
  server.Route("/page.html", Html(R"(<!doctype html>
<title>resources</title>
<link rel="stylesheet" href="style.css">
<img src="image.png">
<script src="script.js"></script>
<script>
  const xhr = new XMLHttpRequest();
  xhr.open("GET", "data.txt", false);
  xhr.setRequestHeader("X-Probe", "probe-1");
  xhr.send();
  getToken("xhr", String(xhr.status), xhr.responseText);
</script>
<iframe src="frame.html"></iframe>
)"));
  server.Route("/style.css", HttpTestServer::Text(200, "OK", "p {}"));
  server.Route("/image.png", HttpTestServer::Text(200, "OK", "png"));
  server.Route("/script.js",
               HttpTestServer::Text(200, "OK", "getToken('script:ran');"));
  server.Route("/data.txt", HttpTestServer::Text(200, "OK", "data"));
  server.Route("/frame.html",
               Html("<script>getToken('loaded:frame');</script>"));
  // Path, and the headers the page gave it.
  const std::map<std::string, json> expected = {
      {"/page.html", json::array()},
      {"/style.css", json::array()},
      {"/image.png", json::array()},
      {"/script.js", json::array()},
      {"/data.txt", json::array({{"X-Probe", "probe-1"}})},
      {"/frame.html", json::array()},
  };

  // Waits for the frame but sends no close, because a close right after it could cut off the image
  // or the stylesheet while still under way.
  ChildProcess* process =
      StartHost({"--url=" + server.Url("/page.html"), RunTimeoutSwitch()},
                {WaitFor("loaded:frame").dump()});
  ASSERT_NE(process, nullptr);
  const std::vector<HttpTestServer::Request> requests =
      RequestsOnceThereAre(server, expected.size());
  // The browser stays open once the commands are done; this closes it.
  process->Signal(SIGTERM);
  const HostRun run = Finish(process);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "script:ran"},
                                          {"getToken", "xhr", "200", "data"},
                                          {"getToken", "loaded:frame"}}))
      << run.description;

  std::map<std::string, HttpTestServer::Request> by_path;
  for (const HttpTestServer::Request& request : requests) {
    // emplace() reports false for a path already present, so a resource fetched twice fails here
    // and the first request is kept.
    EXPECT_TRUE(by_path.emplace(request.target, request).second)
        << "twice: " << request.raw_head;
  }
  std::map<std::string, json> logged;
  for (const json& event : Filter(run.events, "request")) {
    const std::string url = event.value("url", "");
    // Cutting off the server's own address leaves the same form as a request's target: the URL of
    // the stylesheet becomes "/style.css". A logged request to another address stops the test.
    const std::string prefix = server.Url("");
    ASSERT_TRUE(url.starts_with(prefix)) << event;
    EXPECT_TRUE(logged.emplace(url.substr(prefix.size()), event).second)
        << "twice: " << event;
  }

  const int64_t main_frame = MainFrameId(run.events);
  // The iframe's id is known only from the log, so it is looked up through the document that was
  // loaded into it.
  int64_t iframe = -1;
  for (const json& event : Filter(run.events, "frame.document")) {
    if (event.value("url", "") == server.Url("/frame.html")) {
      iframe = event.value("frame", int64_t{-1});
    }
  }
  for (const auto& [path, headers] : expected) {
    SCOPED_TRACE(path);
    // Both checks have to come before the operator[] lookups below, which would insert an empty
    // entry for a missing path and so also upset the size checks at the end.
    ASSERT_TRUE(by_path.contains(path)) << run.description;
    ASSERT_TRUE(logged.contains(path)) << run.description;
    const HttpTestServer::Request& seen = by_path[path];
    const json& event = logged[path];
    EXPECT_EQ(seen.method, "GET");
    // velto-host's client adds no header: only the executable's own does.
    EXPECT_EQ(seen.Header("Accept-Language"), "");
    // What the log says went out is what came in, and nothing more.
    std::vector<std::string> expected_lines = {"Host: 127.0.0.1:" +
                                               std::to_string(server.port())};
    // Adds the page's headers after Host. For /data.txt the server has to see exactly two lines,
    // the Host line and "X-Probe: probe-1"; for the other paths just the Host line.
    for (const json& header : headers) {
      expected_lines.push_back(header[0].get<std::string>() + ": " +
                               header[1].get<std::string>());
    }
    EXPECT_EQ(seen.header_lines, expected_lines) << seen.raw_head;

    EXPECT_EQ(event.value("pid", 0), BrowserPid(run.events));
    EXPECT_EQ(event.value("browser", 0), 1);
    EXPECT_EQ(event.value("method", ""), "GET");
    // The log lists what the page set and leaves Host out, so most paths expect an empty array. A
    // missing key reads as null, which is not equal to it.
    EXPECT_EQ(event.value("headers", json()), headers);
    // The default -2 differs from the -1 that |iframe| holds when its document was not found, so
    // two missing values do not match.
    EXPECT_EQ(event.value("frame", int64_t{-2}),
              path == "/frame.html" ? iframe : main_frame);
  }
  // The loop proves that the expected paths are present; the sizes prove that nothing else was
  // requested or logged.
  EXPECT_EQ(by_path.size(), expected.size());
  EXPECT_EQ(logged.size(), expected.size());
}

TEST_F(HostRequestTest, FilePagesGoThroughTheBrowserToo) {
  const HostRun run = RunHost(PagePath("host_idle.html").string(), {},
                              {WaitFor("idle"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  const Events requests = Filter(run.events, "request");
  // Exactly one request, for the page itself.
  ASSERT_EQ(requests.size(), 1u) << run.description;
  EXPECT_EQ(requests[0].value("url", ""),
            "file://" + PagePath("host_idle.html").string());
  EXPECT_EQ(requests[0].value("pid", 0), BrowserPid(run.events));
  EXPECT_EQ(requests[0].value("frame", int64_t{-1}), MainFrameId(run.events));
  EXPECT_EQ(requests[0].value("method", ""), "GET");
  EXPECT_EQ(requests[0].value("headers", json()), json::array());
}

}  // namespace
}  // namespace velto::e2e
