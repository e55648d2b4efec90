// The browser role's windows: titles, popups and closing, leaving a page,
// the page's dialogs, the right-click menu and the script functions'
// messages.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/renderer_test.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

// cef_navigation_type_t.
constexpr int kNavigationReload = 3;
constexpr int kNavigationOther = 5;

HttpTestServer::Reply Html(std::string body) {
  HttpTestServer::Reply reply =
      HttpTestServer::Text(200, "OK", std::move(body));
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  return reply;
}

// The "message"s of the browser's display.console events, in order.
std::vector<std::string> ConsoleMessages(const Events& events, int pid) {
  std::vector<std::string> messages;
  for (const json& event : Filter(events, "display.console", pid))
    messages.push_back(event.value("message", ""));
  return messages;
}

bool Logged(const Events& events, int pid, const std::string& message) {
  const std::vector<std::string> messages = ConsoleMessages(events, pid);
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Index in |events| of the first |name| event of browser |id|, or -1.
int IndexOf(const Events& events, const char* name, int id) {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].value("event", "") == name &&
        events[i].value("browser", -1) == id)
      return static_cast<int>(i);
  }
  return -1;
}

// Index in |events| of the first event that is |event|, or -1.
int IndexOfEvent(const Events& events, const json& event) {
  const auto it = std::find(events.begin(), events.end(), event);
  return it == events.end() ? -1 : static_cast<int>(it - events.begin());
}

// The frame whose documents are the main frame's.
int64_t MainFrameId(const Events& events) {
  for (const json& document : Filter(events, "frame.document")) {
    if (document.value("main", false))
      return document.value("frame", int64_t{-1});
  }
  return -1;
}

Events InFrame(const Events& events, const char* name, int64_t frame) {
  Events found;
  for (const json& event : Filter(events, name)) {
    if (event.value("frame", int64_t{-1}) == frame)
      found.push_back(event);
  }
  return found;
}

// A reply the test holds back until it lets it go. Letting go on
// destruction too keeps the server's threads from waiting on a test that
// has ended; declare it after the server.
class HeldReply {
 public:
  explicit HeldReply(HttpTestServer::Reply reply)
      : state_(std::make_shared<State>()) {
    state_->reply = std::move(reply);
  }
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;
  ~HeldReply() { Release(); }

  void Release() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

  HttpTestServer::Handler Handler() const {
    return [state = state_](const HttpTestServer::Request&) {
      std::unique_lock<std::mutex> lock(state->mutex);
      state->changed.wait_for(lock, kTimeout, [&] { return state->released; });
      return state->reply;
    };
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    HttpTestServer::Reply reply;
  };
  std::shared_ptr<State> state_;
};

class BrowserWindowTest : public RendererTest {
 protected:
  // Starts the browser on |html|, served as /page.
  ChildProcess* OpenPage(const std::string& html) {
    if (server_.port() == 0) {
      ADD_FAILURE() << "the test server did not start";
      return nullptr;
    }
    server_.Route("/page", Html(html));
    return Start({"--url=" + server_.Url("/page")});
  }

  // Waits for the page's console.log(|message|) to reach the browser.
  Events WaitForLog(ChildProcess* browser, const std::string& message) {
    return WaitForEvents(
        [&](const Events& e) { return Logged(e, browser->pid(), message); },
        browser, ("console message \"" + message + "\"").c_str());
  }

  HttpTestServer server_;
};

// The window's title is the page's, and follows the script's changes to it.
struct TitleCase {
  const char* name;
  const char* head;
  // "{url}" stands for the page's URL.
  std::vector<std::string> titles;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowTitleTest : public BrowserWindowTest,
                        public ::testing::WithParamInterface<TitleCase> {};

TEST_P(WindowTitleTest, FollowsThePage) {
  const TitleCase& c = GetParam();
  ChildProcess* browser = OpenPage(
      std::string("<html><head>") + c.head +
      "</head><body><script>document.title = 'Second';"
      "document.title = ''; console.log('titled');</script></body></html>");
  ASSERT_NE(browser, nullptr);
  // Titles and console messages come over one channel, in order.
  const Events events = WaitForLog(browser, "titled");
  ASSERT_FALSE(HasFailure());

  const Events windows = Filter(events, "window.create", browser->pid());
  ASSERT_EQ(windows.size(), 1u) << Dump(events);
  const int64_t hwnd = windows[0].value("hwnd", int64_t{0});
  std::vector<std::string> titles;
  for (const json& event : Filter(events, "window.title", browser->pid())) {
    EXPECT_EQ(event.value("hwnd", int64_t{0}), hwnd) << event;
    titles.push_back(event.value("title", ""));
  }
  std::vector<std::string> expected = c.titles;
  for (std::string& title : expected) {
    if (title == "{url}")
      title = server_.Url("/page");
  }
  EXPECT_EQ(titles, expected) << Dump(events);

  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

INSTANTIATE_TEST_SUITE_P(
    BrowserWindowTest,
    WindowTitleTest,
    ::testing::Values(
        TitleCase{"PageTitle", "<title>First</title>", {"First", "Second", ""}},
        // A document without a title goes by its URL; one whose script
        // empties the title shows an empty one.
        TitleCase{"NoTitle", "", {"{url}", "Second", ""}},
        TitleCase{"WhitespaceCollapsed",
                  "<title>\n  Two \t words  </title>",
                  {"Two words", "Second", ""}},
        // A title set to what it is changes nothing.
        TitleCase{"SetToItself",
                  "<title>First</title><script>document.title = 'First';"
                  "document.title = ' First ';</script>",
                  {"First", "Second", ""}},
        // The browser hears of the document before its first script runs;
        // a title the parser reaches after it comes as a change.
        TitleCase{"AfterTheFirstScript",
                  "<script>var early = 1;</script><title>Late</title>",
                  {"{url}", "Late", "Second", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A popup is a second browser of the same client; the process ends only
// when the last browser has closed, whichever order they close in.
TEST_F(BrowserWindowTest, PopupsCloseInTurnAndTheLastEndsTheProcess) {
  HeldReply release(HttpTestServer::Text(200, "OK", "close"));
  server_.Route("/release", release.Handler());
  server_.Route("/popup", Html("<html><body><script>window.close();</script>"
                               "</body></html>"));
  ChildProcess* browser = OpenPage(R"(<html><body><script>
window.open('/popup');
var xhr = new XMLHttpRequest();
xhr.onload = function() { window.close(); };
xhr.open('GET', '/release');
xhr.send();
</script></body></html>)");
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();

  auto popup_id = [pid](const Events& events) -> std::optional<int> {
    for (const json& event : Filter(events, "browser.create", pid)) {
      if (event.value("popup", false))
        return event.value("browser", -1);
    }
    return std::nullopt;
  };
  Events events = WaitForEvents(
      [&](const Events& e) {
        const std::optional<int> popup = popup_id(e);
        return popup && IndexOf(e, "browser.close", *popup) >= 0;
      },
      browser, "the popup's browser.close");
  ASSERT_FALSE(HasFailure());

  const Events created = Filter(events, "browser.create", pid);
  ASSERT_EQ(created.size(), 2u) << Dump(events);
  EXPECT_FALSE(created[0].value("popup", true));
  EXPECT_TRUE(created[1].value("popup", false));
  EXPECT_EQ(created[1].value("url", ""), server_.Url("/popup"));
  const int opener = created[0].value("browser", -1);
  const int popup = created[1].value("browser", -1);
  EXPECT_NE(opener, popup);

  // The opener is still waiting for its answer: one browser is left.
  EXPECT_FALSE(browser->Wait(std::chrono::milliseconds(0)))
      << "the process ended with the popup\n"
      << Dump(events);
  EXPECT_EQ(IndexOf(events, "browser.closing", opener), -1) << Dump(events);
  EXPECT_FALSE(FindApi(events, pid, "CefQuitMessageLoop")) << Dump(events);

  release.Release();
  ASSERT_EQ(browser->Wait(kTimeout), 0) << browser->Describe();
  events = trace().Read();

  const int popup_closed = IndexOf(events, "browser.close", popup);
  const int opener_closed = IndexOf(events, "browser.close", opener);
  ASSERT_GE(opener_closed, 0) << Dump(events);
  EXPECT_LT(popup_closed, opener_closed);
  // Only the last browser's OnBeforeClose quits the loop, once.
  std::vector<int> quits;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].value("event", "") == "api" &&
        events[i].value("name", "") == "CefQuitMessageLoop")
      quits.push_back(static_cast<int>(i));
  }
  ASSERT_EQ(quits.size(), 1u) << Dump(events);
  EXPECT_GT(quits[0], popup_closed);
  EXPECT_GT(quits[0], IndexOf(events, "browser.closing", opener));

  const std::vector<int> renderers = OtherPids(events, pid);
  EXPECT_EQ(renderers.size(), 2u) << Dump(events);
  for (int renderer : renderers)
    EXPECT_FALSE(IsProcessAlive(renderer)) << "renderer " << renderer;
}

// A page that asks to stay is left anyway, and no platform dialog asks.
struct BeforeUnloadCase {
  const char* name;
  // A statement that arms the page.
  const char* arm;
  const char* message = "Stay here?";
};

void PrintTo(const BeforeUnloadCase& c, std::ostream* os) {
  *os << c.name;
}

class BeforeUnloadTest
    : public BrowserWindowTest,
      public ::testing::WithParamInterface<BeforeUnloadCase> {};

TEST_P(BeforeUnloadTest, ClosingAnswersTheLeavePageDialogAtOnce) {
  ChildProcess* browser =
      OpenPage(std::string("<html><body><script>") + GetParam().arm +
               "; console.log('armed');</script></body></html>");
  ASSERT_NE(browser, nullptr);
  WaitForLog(browser, "armed");
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();
  const Events dialogs = Filter(events, "dialog");
  ASSERT_EQ(dialogs.size(), 1u) << Dump(events);
  EXPECT_EQ(dialogs[0].value("type", ""), "beforeunload");
  EXPECT_EQ(dialogs[0].value("message", "-"), GetParam().message);
  EXPECT_EQ(dialogs[0].value("answered_by", ""), "client");
  EXPECT_EQ(dialogs[0].value("result", false), true);
  EXPECT_EQ(dialogs[0].value("input", "-"), "");
  EXPECT_TRUE(Filter(events, "browser.close_cancelled").empty())
      << Dump(events);
  EXPECT_EQ(Filter(events, "browser.close").size(), 1u) << Dump(events);
}

INSTANTIATE_TEST_SUITE_P(
    BrowserWindowTest,
    BeforeUnloadTest,
    ::testing::Values(
        BeforeUnloadCase{
            "ReturnsAString",
            "window.onbeforeunload = function() { return 'Stay here?'; }"},
        BeforeUnloadCase{"SetsReturnValue",
                         "window.onbeforeunload = function(e) {"
                         " e.returnValue = 'Stay here?'; }"},
        BeforeUnloadCase{"ListenerSetsReturnValue",
                         "window.addEventListener('beforeunload', function(e) {"
                         " e.returnValue = 'Stay here?'; })"},
        BeforeUnloadCase{"ListenerCancels",
                         "window.addEventListener('beforeunload', function(e) {"
                         " e.preventDefault(); })",
                         ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that asks to stay navigates or reloads itself: the leave-page
// dialog is answered at once, and the next document loads in its place.
struct LeaveCase {
  const char* name;
  // Run from a timer.
  const char* leave;
  const char* landing;
  int navigation_type;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.name;
}

class LeavePageTest : public BrowserWindowTest,
                      public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavePageTest, TheDialogIsAnsweredAndTheNextDocumentLoads) {
  const LeaveCase& c = GetParam();
  ASSERT_NE(server_.port(), 0);
  const std::string leaving =
      std::string(
          "<html><body><script>window.onbeforeunload = function() { return "
          "'Stay here?'; }; setTimeout(function() { ") +
      c.leave + "; }, 0);</script></body></html>";
  const std::string landed =
      "<html><body><script>console.log('landed');</script></body></html>";
  // Only the first request for /page gets the page that leaves: a reload
  // lands on one that stays.
  auto served = std::make_shared<std::atomic<int>>(0);
  server_.Route("/page", [served, leaving, landed](const auto&) {
    return Html(served->fetch_add(1) == 0 ? leaving : landed);
  });
  server_.Route("/next", Html(landed));
  ChildProcess* browser = Start({"--url=" + server_.Url("/page")});
  ASSERT_NE(browser, nullptr);
  WaitForLog(browser, "landed");
  ASSERT_FALSE(HasFailure());
  // The landed page has nothing to ask: the close raises no second dialog.
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();

  const Events dialogs = Filter(events, "dialog");
  ASSERT_EQ(dialogs.size(), 1u) << Dump(events);
  EXPECT_EQ(dialogs[0].value("pid", 0), browser->pid());
  EXPECT_EQ(dialogs[0].value("type", ""), "beforeunload");
  EXPECT_EQ(dialogs[0].value("message", ""), "Stay here?");
  EXPECT_EQ(dialogs[0].value("answered_by", ""), "client");
  EXPECT_EQ(dialogs[0].value("result", false), true);

  const int64_t main_frame = MainFrameId(events);
  const Events navigations = InFrame(events, "navigation", main_frame);
  ASSERT_EQ(navigations.size(), 2u) << Dump(events);
  EXPECT_EQ(navigations[1].value("url", ""), server_.Url(c.landing));
  EXPECT_EQ(navigations[1].value("type", -1), c.navigation_type);
  EXPECT_FALSE(navigations[1].value("cancelled", true));
  const Events documents = InFrame(events, "frame.document", main_frame);
  ASSERT_EQ(documents.size(), 2u) << Dump(events);
  EXPECT_EQ(documents[1].value("url", ""), server_.Url(c.landing));
  EXPECT_EQ(documents[1].value("html", ""), landed);
  EXPECT_EQ(documents[1].value("source", ""), "network");
  // The answer comes first, then the new document.
  EXPECT_LT(IndexOfEvent(events, navigations[1]),
            IndexOfEvent(events, dialogs[0]));
  EXPECT_LT(IndexOfEvent(events, dialogs[0]),
            IndexOfEvent(events, documents[1]));
  EXPECT_TRUE(Filter(events, "load.error").empty()) << Dump(events);

  std::vector<std::string> targets;
  for (const HttpTestServer::Request& request : server_.requests())
    targets.push_back(request.target);
  EXPECT_EQ(targets, (std::vector<std::string>{"/page", c.landing}));
}

INSTANTIATE_TEST_SUITE_P(
    BrowserWindowTest,
    LeavePageTest,
    ::testing::Values(LeaveCase{"AssignsLocation", "location = '/next'",
                                "/next", kNavigationOther},
                      LeaveCase{"SetsHref", "location.href = '/next'", "/next",
                                kNavigationOther},
                      LeaveCase{"Reloads", "location.reload()", "/page",
                                kNavigationReload},
                      LeaveCase{"GoesZeroInHistory", "history.go(0)", "/page",
                                kNavigationReload}),
    [](const auto& info) { return std::string(info.param.name); });

// The executable leaves alert, confirm and prompt to the platform, whose
// dialogs answer OK with the page's default text.
TEST_F(BrowserWindowTest, PageDialogsGetThePlatformsDefaultAnswers) {
  struct Case {
    const char* call;
    const char* type;
    const char* message;
    const char* input;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"alert('Hello')", "alert", "Hello", "", "undefined"},
      {"confirm('Sure?')", "confirm", "Sure?", "", "true"},
      {"prompt('Name?', 'Anna')", "prompt", "Name?", "Anna", "\"Anna\""},
      {"prompt('Age?')", "prompt", "Age?", "", "\"\""},
      {"alert(42)", "alert", "42", "", "undefined"},
  };
  std::string script;
  for (const Case& c : cases)
    script += std::string("console.log(JSON.stringify(") + c.call + "));\n";
  ChildProcess* browser = OpenPage("<html><body><script>\n" + script +
                                   "console.log('done');</script></body>"
                                   "</html>");
  ASSERT_NE(browser, nullptr);
  const Events events = WaitForLog(browser, "done");
  ASSERT_FALSE(HasFailure());

  const Events dialogs = Filter(events, "dialog", browser->pid());
  ASSERT_EQ(dialogs.size(), cases.size()) << Dump(events);
  std::vector<std::string> logged = ConsoleMessages(events, browser->pid());
  ASSERT_EQ(logged.size(), cases.size() + 1) << Dump(events);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.call);
    EXPECT_EQ(dialogs[i].value("type", ""), c.type);
    EXPECT_EQ(dialogs[i].value("message", ""), c.message);
    EXPECT_EQ(dialogs[i].value("answered_by", ""), "platform");
    EXPECT_EQ(dialogs[i].value("result", false), true);
    EXPECT_EQ(dialogs[i].value("input", "-"), c.input);
    EXPECT_EQ(logged[i], c.logged);
  }

  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

// The browser role has nobody to hand the script functions' messages to: it
// declines each and answers none.
TEST_F(BrowserWindowTest, ScriptFunctionMessagesAreDeclined) {
  const std::vector<std::string> names = {
      "isCefStyle", "isTXRBBrowser", "getLiveStatus",  "isLineConnected",
      "supportPK",  "getToken",      "switchLineCode", "setLineAutoDisconnect",
  };
  std::string script;
  for (const std::string& name : names)
    script += name + "('x-" + name + "');\n";
  ChildProcess* browser =
      OpenPage("<html><body><script>\n" + script + "</script></body></html>");
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  WaitForEvents(
      [&](const Events& e) {
        return Filter(e, "process.message", pid).size() >= names.size();
      },
      browser, "a process.message for every call");
  ASSERT_FALSE(HasFailure());
  // The close goes to the renderer after anything the browser sent back.
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();

  const Events messages = Filter(events, "process.message");
  ASSERT_EQ(messages.size(), names.size()) << Dump(events);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(messages[i].value("pid", 0), pid);
    EXPECT_EQ(messages[i].value("from", ""), "renderer");
    EXPECT_EQ(messages[i].value("to", ""), "browser");
    EXPECT_EQ(messages[i].value("name", ""), "msg_from_txrb_render");
    EXPECT_EQ(messages[i].value("args", json()),
              json::array({names[i], "x-" + names[i]}));
    EXPECT_EQ(messages[i].value("handled", true), false);
  }
}

// A right click on the window (SIGUSR1 on Linux) shows the page menu: the
// executable's handler keeps it as the platform makes it, nobody picks from
// it, so it goes away and the page keeps its document. Each click is a menu
// of its own.
TEST_F(BrowserWindowTest, RightClickShowsThePageMenuAndNothingIsChosen) {
  ChildProcess* browser = OpenPage(
      "<html><body><script>console.log('shown');</script></body></html>");
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  WaitForLog(browser, "shown");
  ASSERT_FALSE(HasFailure());
  // One at a time: signals sent together may arrive as one.
  for (size_t clicks = 1; clicks <= 2; ++clicks) {
    ASSERT_TRUE(browser->Signal(SIGUSR1));
    WaitForEvents(
        [&](const Events& e) {
          return Filter(e, "context_menu", pid).size() >= clicks;
        },
        browser, "a context_menu for the right click");
    ASSERT_FALSE(HasFailure());
  }
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();

  const Events created = Filter(events, "browser.create", pid);
  ASSERT_EQ(created.size(), 1u) << Dump(events);
  const int id = created[0].value("browser", -1);
  // Each click, then its menu.
  Events clicks_and_menus;
  for (const json& event : events) {
    const std::string name = event.value("event", "");
    if (name == "context_menu" ||
        (name == "signal" && event.value("signal", "") == "right_click"))
      clicks_and_menus.push_back(event);
  }
  ASSERT_EQ(clicks_and_menus.size(), 4u) << Dump(events);
  const json click = {{"event", "signal"},
                      {"pid", pid},
                      {"signal", "right_click"},
                      {"browser", id}};
  const json menu = {{"event", "context_menu"},
                     {"pid", pid},
                     {"browser", id},
                     {"items",
                      {{100, "Back"},
                       {101, "Forward"},
                       {131, "Print..."},
                       {132, "View source"}}},
                     {"shown_by", "platform"},
                     {"chosen", nullptr}};
  EXPECT_EQ(clicks_and_menus, (Events{click, menu, click, menu}));

  const int64_t main_frame = MainFrameId(events);
  EXPECT_EQ(InFrame(events, "navigation", main_frame).size(), 1u)
      << Dump(events);
  EXPECT_EQ(InFrame(events, "frame.document", main_frame).size(), 1u)
      << Dump(events);
  EXPECT_TRUE(Filter(events, "load.error").empty()) << Dump(events);
}

}  // namespace
}  // namespace velto::e2e
