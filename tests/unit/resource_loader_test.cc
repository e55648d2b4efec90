/*
 * Runs whole resource loads against local servers and files and compares what the servers
 * received, what the client's handlers were told and what came back. Load posts StartResourceLoad
 * to the IO thread and runs the UI loop on the test's thread until the result is handed over. The
 * servers log their requests, so tests with several cases compare with an earlier count. Tear-down
 * shuts the network down, joins the helper threads and then checks that each |done| ran once.
 * Derived fixtures add a route behind a password, a temporary directory or a shared TLS server.
 */
#include "platform/browser/resource_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "include/cef_task.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log_for_testing.h"
#include "platform/common/url_util.h"
#include "tests/support/http_test_server.h"
#include "tests/support/tls_test_server.h"
#include "tests/unit/browser_process_fixture.h"
#include "tests/unit/scripted_client.h"

namespace velto::browser {
namespace {

using test::Get;
using test::HttpTestServer;
using test::ScriptedClient;
using test::ThreadTag;
using test::TlsTestServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Names the port, as HTTP requires for any port other than the scheme's default. Expected header
// lists begin with this line, because libcurl writes it ahead of the load's own headers.
std::string HostLine(const HttpTestServer& server) {
  return "Host: 127.0.0.1:" + std::to_string(server.port());
}

class ResourceLoaderTest : public BrowserProcessTest {
 protected:
  void TearDown() override {
    // Loads are ended first and the helpers joined next, so no answer is outstanding when the
    // counts are read. A std::thread destroyed without a join would end the process.
    ShutdownNetwork();
    for (std::thread& helper : helpers_) {
      helper.join();
    }
    for (const auto& calls : done_calls_) {
      EXPECT_EQ(calls->load(), 1) << "done must run exactly once";
    }
    BrowserProcessTest::TearDown();
  }

  // Starts the load on the IO thread and runs the UI loop until it is done.
  FetchResult Load(const FetchRequest& request,
                   CefRefPtr<CefClient> client = nullptr,
                   LoadContext load_context = {}) {
    // Replaces any client already set in |load_context|.
    load_context.client = std::move(client);
    auto result = std::make_shared<std::optional<FetchResult>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    // Kept until tear-down, so a second |done| that comes after Load has returned is still caught.
    done_calls_.push_back(calls);
    std::shared_ptr<TaskLoop> ui = context().shared_ui_loop();
    NamedThreadLoop(TID_IO)->PostTask(
        [request, load_context, ui, result, calls] {
          StartResourceLoad(
              request, load_context, [ui, result, calls](FetchResult done) {
                ++*calls;
                // The result travels to the UI thread in a task, so it is written and read on one
                // thread and needs no lock. It is stored before Quit, which is what lets Load go
                // on.
                ui->PostTask([ui, result, done = std::move(done)] {
                  *result = done;
                  ui->Quit();
                });
              });
        });
    EXPECT_TRUE(RunUntilQuit(std::chrono::seconds(20))) << "load never ended";
    // After a timeout there is no result to return. Net errors are negative and 0 means success,
    // so 1 matches neither, and a test that compares the error fails instead of reading an empty
    // optional.
    if (!*result) {
      FetchResult none;
      none.error = 1;
      return none;
    }
    return **result;
  }

  // Runs |work| on a thread of the test's own, joined at tear-down.
  template <typename Work>
  void OnAnotherThread(Work work) {
    // Takes no lock. The tests call it from their own body, or from a handler while the body waits
    // in Load, so two calls do not overlap.
    helpers_.emplace_back(std::move(work));
  }

  std::vector<std::thread> helpers_;
  std::vector<std::shared_ptr<std::atomic<int>>> done_calls_;
};

// --- What goes on the wire --------------------------------------------------

TEST_F(ResourceLoaderTest, SendsExactlyTheHeaderMapInMapOrder) {
  HttpTestServer server;
  server.Route("/h", HttpTestServer::Text(200, "OK", "hi"));
  FetchRequest request = Get(server.Url("/h"));
  // Given out of order to show the order of the map: names are sorted, and the two X-A values stay
  // as given, "1" before "again". The empty value must go out as "X-Empty:" and not be left out.
  request.headers = {{u"X-B", u"2"},
                     {u"X-A", u"1"},
                     {u"Accept", u"text/html"},
                     {u"X-A", u"again"},
                     {u"X-Empty", u""}};

  FetchResult result = Load(request);

  ASSERT_EQ(result.error, 0) << UTF16ToUTF8(result.error_text);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "GET /h HTTP/1.1");
  // No User-Agent, no Accept-Encoding, no curl defaults: only Host is ours.
  EXPECT_THAT(requests[0].header_lines,
              ElementsAre(HostLine(server), "Accept: text/html", "X-A: 1",
                          "X-A: again", "X-B: 2", "X-Empty:"));
}

TEST_F(ResourceLoaderTest, SendsNoHeadersOfItsOwnWhenTheMapIsEmpty) {
  HttpTestServer server;
  // The path has no route. What counts is the request the server logged, not its answer.
  FetchRequest request = Get(server.Url("/nothing"));
  Load(request);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_THAT(requests[0].header_lines, ElementsAre(HostLine(server)));
}

// libcurl keeps no cookies of its own: without the jar a redirect's
// Set-Cookie goes nowhere, and with it the jar's Cookie line is the only one.
TEST_F(ResourceLoaderTest, CookiesComeOnlyFromTheJar) {
  HttpTestServer server;
  HttpTestServer::Reply set = HttpTestServer::Redirect(302, "/next");
  set.headers.emplace_back("Set-Cookie", "a=1");
  server.Route("/set", set);
  server.Route("/next", HttpTestServer::Text(200, "OK", "next"));
  auto cookie_lines = [&server] {
    std::vector<std::string> lines;
    for (const HttpTestServer::Request& request : server.requests()) {
      for (const std::string& line : request.header_lines) {
        // rfind with position 0 can match at the start of the line alone, which makes this a
        // prefix test.
        if (line.rfind("Cookie:", 0) == 0) {
          lines.push_back(request.target + " " + line);
        }
      }
    }
    return lines;
  };
  // Two loads without a jar. The first follows /set to /next, and neither that hop nor the
  // separate load after it may send the cookie that /set handed out.
  ASSERT_EQ(Load(Get(server.Url("/set"))).status, 200);
  ASSERT_EQ(Load(Get(server.Url("/next"))).status, 200);
  EXPECT_THAT(cookie_lines(), IsEmpty());

  LoadContext with_jar;
  with_jar.cookie_jar = std::make_shared<CookieJar>();
  // The initiator and the top frame are the server itself, so for the jar the load is same-site
  // and first-party.
  with_jar.initiator = Origin::FromUrl(server.Url("/"));
  with_jar.top_frame_origin = with_jar.initiator;
  ASSERT_EQ(Load(Get(server.Url("/set")), nullptr, with_jar).status, 200);
  // The log still holds the earlier loads, so a single line in all means that they sent no cookie
  // and that this load sent its own to /next alone. The request for /set has none because the jar
  // was empty at that point.
  EXPECT_THAT(cookie_lines(), ElementsAre("/next Cookie: a=1"));
}

TEST_F(ResourceLoaderTest, SendsABodyWithOnlyItsLength) {
  HttpTestServer server;
  // An empty POST still states its length of 0, while an empty DELETE says nothing of a body. No
  // case gains a Content-Type it did not ask for, although libcurl adds one to a POST by default.
  const struct {
    const char* method;
    std::vector<std::pair<std::u16string, std::u16string>> headers;
    std::string body;
    std::vector<std::string> expected_lines;
  } kCases[] = {
      {"POST", {}, "a=1", {"Content-Length: 3"}},
      {"POST",
       {{u"Content-Type", u"application/json"}},
       "{}",
       {"Content-Type: application/json", "Content-Length: 2"}},
      {"POST", {}, "", {"Content-Length: 0"}},
      {"PUT", {}, "put", {"Content-Length: 3"}},
      {"DELETE", {}, "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.body);
    const size_t before = server.requests().size();
    FetchRequest request = Get(server.Url("/body"));
    request.method = UTF8ToUTF16(c.method);
    request.headers = c.headers;
    request.body = c.body;
    // /body has no route, so 404 is the expected answer; it shows that the exchange went through
    // to the end.
    ASSERT_EQ(Load(request).status, 404);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const auto& got = requests.back();
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.body, c.body);
    std::vector<std::string> expected = {HostLine(server)};
    expected.insert(expected.end(), c.expected_lines.begin(),
                    c.expected_lines.end());
    std::vector<std::string> lines = got.header_lines;
    // The order of headers is another test's matter. Sorting both sides compares the lines alone,
    // and an extra or repeated line still shows.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
  }
}

TEST_F(ResourceLoaderTest, SendsWhatTheHandlerLeftInTheMap) {
  HttpTestServer server;
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  // GetHeaderMap fills a copy, so the edits count once SetHeaderMap has put it back. The new
  // headers then go out in map order with the old: User-Agent, X-Added, X-Kept.
  client->before_resource_load = [](const CefRefPtr<CefRequest>& request,
                                    const CefRefPtr<CefRequestCallback>&) {
    CefRequest::HeaderMap map;
    request->GetHeaderMap(map);
    map.erase("X-Page");
    map.emplace("User-Agent", "velto-test");
    map.emplace("X-Added", "yes");
    request->SetHeaderMap(map);
    return RV_CONTINUE;
  };
  FetchRequest request = Get(server.Url("/h"));
  request.headers = {{u"X-Page", u"gone"}, {u"X-Kept", u"1"}};

  Load(request, client);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_THAT(requests[0].header_lines,
              ElementsAre(HostLine(server), "User-Agent: velto-test",
                          "X-Added: yes", "X-Kept: 1"));
}

TEST_F(ResourceLoaderTest, DropsHeadersThatCouldInjectOthers) {
  HttpTestServer server;
  FetchRequest request = Get(server.Url("/h"));
  // The line breaks in the first two values would begin a header line of their own, and a name can
  // hold neither a space nor a colon. Each such header is left out whole, not repaired, and the
  // load goes on with the rest.
  request.headers = {{u"X-Evil", u"a\r\nX-Injected: 1"},
                     {u"X-Lf", u"a\nX-Injected: 2"},
                     {u"Bad Name", u"x"},
                     {u"X-Colon:", u"x"},
                     {u"X-Fine", u"ok"}};
  ASSERT_EQ(Load(request).error, 0);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_THAT(requests[0].header_lines,
              ElementsAre(HostLine(server), "X-Fine: ok"));
  // The raw head is searched besides the parsed lines, so the text would be found wherever in the
  // head it ended up.
  EXPECT_THAT(requests[0].raw_head, Not(HasSubstr("Injected")));
}

TEST_F(ResourceLoaderTest, RefusesAMethodThatIsNotAToken) {
  HttpTestServer server;
  FetchRequest request = Get(server.Url("/h"));
  // This text would end the request line early and begin another line. A load can do without a bad
  // header but not without its method, so here the whole load fails and nothing is sent.
  request.method = u"GET /other HTTP/1.1\r\nX:";
  EXPECT_EQ(Load(request).error, ERR_INVALID_ARGUMENT);
  EXPECT_THAT(server.requests(), IsEmpty());
}

// --- The handler's answers --------------------------------------------------

TEST_F(ResourceLoaderTest, CallsTheHandlersInOrderOnTheirThreads) {
  HttpTestServer server;
  server.Route("/page", HttpTestServer::Text(200, "OK", "<p>hi</p>"));
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  const std::string url = server.Url("/page");

  FetchResult result = Load(Get(url, RT_MAIN_FRAME), client);

  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "<p>hi</p>");
  EXPECT_EQ(result.mime_type, u"text/plain");
  EXPECT_EQ(UTF16ToUTF8(result.final_url), url);
  // OnBeforeBrowse is asked on the UI thread and the others on the IO thread. The last line holds
  // UR_SUCCESS, which is 1, and the 9 bytes of "<p>hi</p>".
  EXPECT_THAT(client->events(),
              ElementsAre("ui: OnBeforeBrowse " + url + " read-only",
                          "io: OnBeforeResourceLoad GET " + url,
                          "io: OnResourceResponse 200 text/plain",
                          "io: OnResourceLoadComplete 1 9"));
}

TEST_F(ResourceLoaderTest, AsksOnBeforeBrowseOnlyForFrames) {
  HttpTestServer server;
  const struct {
    cef_resource_type_t type;
    bool asks;
  } kCases[] = {{RT_MAIN_FRAME, true},
                {RT_SUB_FRAME, true},
                {RT_SCRIPT, false},
                {RT_XHR, false},
                {RT_SUB_RESOURCE, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    // /x has no route, and that does not matter: a 404 goes through the same handlers as any other
    // answer.
    Load(Get(server.Url("/x"), c.type), client);
    const auto events = client->events();
    ASSERT_FALSE(events.empty());
    // A find result of 0 means that the first event begins with this text. Looking at the first
    // event also checks that the question comes before any other handler.
    EXPECT_EQ(events[0].find("ui: OnBeforeBrowse") == 0, c.asks);
  }
}

TEST_F(ResourceLoaderTest, OnBeforeBrowseCancelsAMainFrameLoad) {
  HttpTestServer server;
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  client->before_browse = [](const CefRefPtr<CefRequest>&, bool) {
    return true;
  };

  FetchResult result = Load(Get(server.Url("/page"), RT_MAIN_FRAME), client);

  EXPECT_EQ(result.error, ERR_ABORTED);
  EXPECT_EQ(result.error_text, u"ERR_ABORTED");
  // One event and no more: a load stopped here has not reached OnBeforeResourceLoad, and no
  // OnResourceLoadComplete follows. A cancel from OnBeforeResourceLoad, tested next, does bring
  // one.
  EXPECT_THAT(
      client->events(),
      ElementsAre("ui: OnBeforeBrowse " + server.Url("/page") + " read-only"));
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(ResourceLoaderTest, RvCancelAborts) {
  HttpTestServer server;
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  // The callback says go on and the return value says stop. The return value wins, and the request
  // must not reach the server.
  client->before_resource_load =
      [](const CefRefPtr<CefRequest>&,
         const CefRefPtr<CefRequestCallback>& callback) {
        // A late answer after a synchronous one must change nothing.
        callback->Continue(true);
        return RV_CANCEL;
      };

  FetchResult result = Load(Get(server.Url("/x")), client);

  EXPECT_EQ(result.error, ERR_ABORTED);
  EXPECT_EQ(result.error_text, u"ERR_ABORTED");
  EXPECT_THAT(server.requests(), IsEmpty());
  // Stopped at this point, the load does report its end, as cancelled and with 0 bytes.
  EXPECT_THAT(client->events(),
              ElementsAre("io: OnBeforeResourceLoad GET " + server.Url("/x"),
                          "io: OnResourceLoadComplete " +
                              std::to_string(UR_CANCELED) + " 0"));
}

TEST_F(ResourceLoaderTest, RvContinueAsyncWaitsForTheCallback) {
  HttpTestServer server;
  server.Route("/x", HttpTestServer::Text(200, "OK", "later"));
  enum class Answer { kContinue, kRefuse, kCancel, kDrop };
  const struct {
    Answer answer;
    int error;
    size_t requests;
  } kCases[] = {{Answer::kContinue, 0, 1},
                {Answer::kRefuse, ERR_ABORTED, 0},
                {Answer::kCancel, ERR_ABORTED, 0},
                {Answer::kDrop, ERR_ABORTED, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    const size_t before = server.requests().size();
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    // Carries the callback from the handler on the IO thread to the helper thread. It sits in a
    // shared pointer because a promise cannot be copied, while the lambda that captures it can
    // then be.
    auto held = std::make_shared<std::promise<CefRefPtr<CefRequestCallback>>>();
    std::future<CefRefPtr<CefRequestCallback>> future = held->get_future();
    client->before_resource_load =
        [held](const CefRefPtr<CefRequest>&,
               const CefRefPtr<CefRequestCallback>& cb) {
          held->set_value(cb);
          return RV_CONTINUE_ASYNC;
        };
    // A copy for the helper, which is joined at tear-down and so may outlive this round of the
    // loop.
    const Answer answer = c.answer;
    OnAnotherThread([answer, future = std::move(future)]() mutable {
      // Blocks until the handler has run, which is why the helper can be started ahead of the
      // load.
      CefRefPtr<CefRequestCallback> callback = future.get();
      EXPECT_EQ(ThreadTag(), "other");
      switch (answer) {
        case Answer::kContinue:
          callback->Continue(true);
          callback->Cancel();  // a second answer is ignored
          break;
        case Answer::kRefuse:
          callback->Continue(false);
          break;
        case Answer::kCancel:
          callback->Cancel();
          break;
        // Letting go of the last reference without an answer counts as a no: the load ends with
        // ERR_ABORTED instead of waiting for ever.
        case Answer::kDrop:
          break;
      }
    });

    FetchResult result = Load(Get(server.Url("/x")), client);

    EXPECT_EQ(result.error, c.error);
    // A load that is let go on sends one request; the three others must send none.
    EXPECT_EQ(server.requests().size(), before + c.requests);
    if (!c.error) {
      EXPECT_EQ(result.body, "later");
    }
  }
}

TEST_F(ResourceLoaderTest, OnResourceResponseMayRestartTheRequest) {
  HttpTestServer server;
  server.Route("/first", HttpTestServer::Text(500, "Oops", "no"));
  server.Route("/second", HttpTestServer::Text(200, "OK", "yes"));
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  auto restarted = std::make_shared<bool>(false);
  client->response = [restarted, &server](
                         const CefRefPtr<CefRequest>& request,
                         const CefRefPtr<CefResponse>& response) {
    EXPECT_TRUE(response->IsReadOnly());
    // The handler is asked again about the second response. Without the flag it would ask for a
    // restart each time and the load would not end.
    if (*restarted) {
      return false;
    }
    *restarted = true;
    // The new URL takes effect because the handler returns true: the 500 is thrown away and the
    // changed request is sent. The final URL then names /second.
    request->SetURL(server.Url("/second"));
    return true;
  };

  FetchResult result = Load(Get(server.Url("/first")), client);

  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "yes");
  EXPECT_EQ(UTF16ToUTF8(result.final_url), server.Url("/second"));
  ASSERT_EQ(server.requests().size(), 2u);
}

TEST_F(ResourceLoaderTest, HandsTheBrowserAndFrameToTheHandler) {
  HttpTestServer server;
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  CefRefPtr<BrowserHostImpl> browser = OpenBrowser(client);
  ASSERT_TRUE(browser);
  LoadContext load_context;
  load_context.browser = browser.get();
  load_context.frame = browser->GetMainFrame();

  Load(Get(server.Url("/x")), client, load_context);

  // Compared by address: the handler must be given the very browser and frame that the load's
  // context holds.
  EXPECT_EQ(client->seen_browser(), static_cast<CefBrowser*>(browser.get()));
  EXPECT_EQ(client->seen_frame(), load_context.frame.get());
  browser->GetHost()->CloseBrowser(true);
  // Runs what closing the browser left on the UI loop before the test ends.
  context().ui_loop().RunUntilIdle();
}

// --- Redirects --------------------------------------------------------------

TEST_F(ResourceLoaderTest, FollowsRedirectsAndTellsTheHandler) {
  HttpTestServer server;
  // One target is relative and the other absolute; the handler must see both as full URLs. The
  // query stays with the URL although the route is registered as /c.
  server.Route("/a", HttpTestServer::Redirect(302, "/b"));
  server.Route("/b", HttpTestServer::Redirect(301, server.Url("/c?q=1")));
  server.Route("/c", HttpTestServer::Text(200, "OK", "end"));
  CefRefPtr<ScriptedClient> client(new ScriptedClient());

  FetchResult result = Load(Get(server.Url("/a")), client);

  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.body, "end");
  EXPECT_EQ(UTF16ToUTF8(result.final_url), server.Url("/c?q=1"));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].request_line, "GET /c?q=1 HTTP/1.1");
  // Each hop goes through OnBeforeResourceLoad again. A redirect brings OnResourceRedirect in
  // place of OnResourceResponse, which comes once, for the final answer. The 3 at the end is the
  // length of "end".
  EXPECT_THAT(
      client->events(),
      ElementsAre("io: OnBeforeResourceLoad GET " + server.Url("/a"),
                  "io: OnResourceRedirect " + server.Url("/a") + " -> " +
                      server.Url("/b"),
                  "io: OnBeforeResourceLoad GET " + server.Url("/b"),
                  "io: OnResourceRedirect " + server.Url("/b") + " -> " +
                      server.Url("/c?q=1"),
                  "io: OnBeforeResourceLoad GET " + server.Url("/c?q=1"),
                  "io: OnResourceResponse 200 text/plain",
                  "io: OnResourceLoadComplete 1 3"));
}

TEST_F(ResourceLoaderTest, AsksOnBeforeBrowseAgainForAFrameRedirect) {
  HttpTestServer server;
  server.Route("/a", HttpTestServer::Redirect(302, "/b"));
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  // Lets the first request go and stops the load at the redirect, so /a is fetched and /b is not.
  client->before_browse = [](const CefRefPtr<CefRequest>&, bool is_redirect) {
    return is_redirect;
  };

  FetchResult result = Load(Get(server.Url("/a"), RT_MAIN_FRAME), client);

  EXPECT_EQ(result.error, ERR_ABORTED);
  ASSERT_EQ(server.requests().size(), 1u);
  const auto events = client->events();
  ASSERT_GE(events.size(), 4u);
  // Indexes 0 to 2 hold OnBeforeBrowse and OnBeforeResourceLoad for /a and then
  // OnResourceRedirect, so the frame question comes after the client has heard of the redirect.
  EXPECT_EQ(events[3],
            "ui: OnBeforeBrowse " + server.Url("/b") + " redirect read-only");
}

TEST_F(ResourceLoaderTest, TheHandlerMayRewriteARedirect) {
  HttpTestServer server;
  server.Route("/a", HttpTestServer::Redirect(302, "/b"));
  server.Route("/elsewhere", HttpTestServer::Text(200, "OK", "rewritten"));
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  const std::string elsewhere = server.Url("/elsewhere");
  // The handler writes to |new_url| in place, and the load goes where that points afterwards. /b
  // has no route here and must not show up in the server's log.
  client->redirect = [elsewhere](CefString& new_url) { new_url = elsewhere; };

  FetchResult result = Load(Get(server.Url("/a")), client);

  EXPECT_EQ(result.body, "rewritten");
  EXPECT_EQ(UTF16ToUTF8(result.final_url), elsewhere);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/elsewhere");
}

TEST_F(ResourceLoaderTest, RedirectsChangeThePostMethodAsBrowsersDo) {
  HttpTestServer server;
  // 301, 302 and 303 turn the POST into a GET, and the body goes together with its Content-Type.
  // 307 and 308 repeat the request as it was. X-Keep says nothing about the body and survives all
  // five.
  const struct {
    int status;
    const char* method_after;
  } kCases[] = {
      {301, "GET"}, {302, "GET"}, {303, "GET"}, {307, "POST"}, {308, "POST"}};
  server.Route("/to", HttpTestServer::Text(200, "OK", "done"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    const std::string from = "/from" + std::to_string(c.status);
    server.Route(from, HttpTestServer::Redirect(c.status, "/to"));
    const size_t before = server.requests().size();
    FetchRequest request = Get(server.Url(from));
    request.method = u"POST";
    request.body = "payload";
    request.headers = {{u"Content-Type", u"text/plain"}, {u"X-Keep", u"1"}};

    ASSERT_EQ(Load(request).body, "done");

    const auto requests = server.requests();
    // Two requests per case: the original POST and then the one under test, which is the last in
    // the log.
    ASSERT_EQ(requests.size(), before + 2);
    const auto& second = requests.back();
    EXPECT_EQ(second.method, c.method_after);
    EXPECT_EQ(second.Header("X-Keep"), "1");
    const bool kept_body = std::string(c.method_after) == "POST";
    EXPECT_EQ(second.body, kept_body ? "payload" : "");
    EXPECT_EQ(second.Header("Content-Type"), kept_body ? "text/plain" : "");
  }
}

TEST_F(ResourceLoaderTest, StopsAfterTwentyRedirects) {
  HttpTestServer server;
  server.Route("/loop", HttpTestServer::Redirect(302, "/loop"));
  // The URL repeats from the first hop on, yet that alone does not stop the load; the number of
  // redirects does.
  FetchResult result = Load(Get(server.Url("/loop")));
  EXPECT_EQ(result.error, ERR_TOO_MANY_REDIRECTS);
  EXPECT_EQ(result.error_text, u"ERR_TOO_MANY_REDIRECTS");
  // The first request and twenty followed redirects.
  EXPECT_EQ(server.requests().size(), 21u);
}

TEST_F(ResourceLoaderTest, RefusesRedirectsOffTheWeb) {
  HttpTestServer server;
  // The first two targets leave http and https behind and are refused as unsafe. The third keeps a
  // web scheme but has no host, so it fails as an invalid URL.
  const struct {
    const char* location;
    int error;
  } kCases[] = {{"file:///etc/passwd", ERR_UNSAFE_REDIRECT},
                {"mailto:someone@example.invalid", ERR_UNSAFE_REDIRECT},
                {"http://", ERR_INVALID_URL}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.location);
    // Registering the path again puts the new redirect in place of the previous case's.
    server.Route("/r", HttpTestServer::Redirect(302, c.location));
    EXPECT_EQ(Load(Get(server.Url("/r"))).error, c.error);
  }
}

// --- Responses that are not errors -------------------------------------------

TEST_F(ResourceLoaderTest, HttpErrorStatusesAreNormalLoads) {
  HttpTestServer server;
  const struct {
    int status;
    const char* reason;
  } kCases[] = {{404, "Not Found"},
                {500, "Internal Server Error"},
                {418, "I'm a teapot"},
                {204, "No Content"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    const std::string path = "/s" + std::to_string(c.status);
    // A 204 carries no body, so for it OnResourceLoadComplete must report 0 bytes; the others
    // report the length of their text.
    const std::string body =
        c.status == 204 ? "" : "body of " + std::to_string(c.status);
    HttpTestServer::Reply reply =
        HttpTestServer::Text(c.status, c.reason, body);
    reply.headers.emplace_back("X-Server", "test");
    server.Route(path, reply);
    CefRefPtr<ScriptedClient> client(new ScriptedClient());

    FetchResult result = Load(Get(server.Url(path)), client);

    // Each of these statuses is a success to the loader: no error and no error text, with the
    // server's reason phrase, headers and body passed on as they came.
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.error_text, u"");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(UTF16ToUTF8(result.status_text), c.reason);
    EXPECT_EQ(result.body, body);
    EXPECT_THAT(result.headers,
                ::testing::Contains(std::make_pair(std::u16string(u"X-Server"),
                                                   std::u16string(u"test"))));
    EXPECT_EQ(client->events().back(),
              "io: OnResourceLoadComplete 1 " + std::to_string(body.size()));
  }
}

// --- Authentication
// -----------------------------------------------------------

class AuthTest : public ResourceLoaderTest {
 protected:
  // The route lets in one exact Authorization value and answers everything else with a 401. The
  // quotes in the realm have to be escaped in the challenge, so the loader must undo that.
  void SetUp() override {
    ResourceLoaderTest::SetUp();
    // "user:pa55" in Basic form.
    server_.Route("/private", [](const HttpTestServer::Request& request) {
      if (request.Header("Authorization") == "Basic dXNlcjpwYTU1") {
        return HttpTestServer::Text(200, "OK", "secret");
      }
      return HttpTestServer::Unauthorized("Velto \"test\" realm");
    });
  }

  // A member, so it exists before SetUp adds its route and is still there while TearDown shuts the
  // network down.
  HttpTestServer server_;
};

TEST_F(AuthTest, WithoutCredentialsThe401IsTheAnswer) {
  // Three ways to end up without credentials, with one outcome: the 401 comes back as an ordinary
  // response with its body and error 0.
  const struct {
    const char* what;
    bool has_handler;
    bool wait;
  } kCases[] = {{"no handler", false, false},
                {"handler says no", true, false},
                {"handler cancels later", true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Stays null in the first case, so the load has nobody to ask.
    CefRefPtr<ScriptedClient> client;
    if (c.has_handler) {
      client = new ScriptedClient();
      const bool wait = c.wait;
      client->auth = [this, wait](const ScriptedClient::AuthQuestion&,
                                  const CefRefPtr<CefAuthCallback>& callback) {
        if (wait) {
          // The handler runs on the IO thread while the test waits in Load. Returning true
          // promises an answer through the callback, and the helper gives it, perhaps before the
          // handler has returned.
          OnAnotherThread([callback] { callback->Cancel(); });
        }
        return wait;
      };
    }
    FetchResult result = Load(Get(server_.Url("/private")), client);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.status, 401);
    EXPECT_EQ(result.body, "who are you?");
  }
}

TEST_F(AuthTest, CredentialsRetryWithBasicAuthorization) {
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  client->auth = [](const ScriptedClient::AuthQuestion&,
                    const CefRefPtr<CefAuthCallback>& callback) {
    // The answer comes before the handler returns; the true that follows tells the load that the
    // callback is the one to go by.
    callback->Continue("user", "pa55");
    return true;
  };

  FetchResult result = Load(Get(server_.Url("/private")), client);

  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "secret");
  const auto question = client->last_auth_question();
  ASSERT_TRUE(question);
  EXPECT_FALSE(question->is_proxy);
  EXPECT_EQ(question->host, "127.0.0.1");
  EXPECT_EQ(question->port, server_.port());
  // The quotes arrive without the backslashes they need inside a quoted realm.
  EXPECT_EQ(question->realm, "Velto \"test\" realm");
  EXPECT_EQ(question->scheme, "basic");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first request goes out bare. The credentials are added once the server has asked, and the
  // retry differs from the first request by that header alone.
  EXPECT_EQ(requests[0].Header("Authorization"), "");
  EXPECT_THAT(
      requests[1].header_lines,
      ElementsAre(HostLine(server_), "Authorization: Basic dXNlcjpwYTU1"));
}

TEST_F(AuthTest, WrongCredentialsAreAskedForAgainThenGiveUp) {
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  client->auth = [](const ScriptedClient::AuthQuestion&,
                    const CefRefPtr<CefAuthCallback>& callback) {
    // The handler gives the same wrong answer each time and would go on doing so, so it is the
    // loader that has to give up. The last 401 is then the result.
    callback->Continue("user", "wrong");
    return true;
  };
  FetchResult result = Load(Get(server_.Url("/private")), client);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.status, 401);
  const auto events = client->events();
  // The number of attempts is left open; more than one shows that the handler was asked again
  // after the first refusal.
  EXPECT_GT(std::count(events.begin(), events.end(), "io: GetAuthCredentials"),
            1);
}

// --- Load errors
// ----------------------------------------------------------------

TEST_F(ResourceLoaderTest, NetworkFailuresBecomeNetErrors) {
  HttpTestServer server;
  server.Route("/close", HttpTestServer::Close());
  server.Route("/reset", HttpTestServer::Reset());
  // /close ends the connection without an answer and /reset breaks it off, and the two must stay
  // apart as different errors. Names under .invalid are reserved and do not resolve.
  const struct {
    std::string url;
    int error;
    const char16_t* text;
  } kCases[] = {
      {"http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/",
       ERR_CONNECTION_REFUSED, u"ERR_CONNECTION_REFUSED"},
      {"http://no-such-host.invalid/", ERR_NAME_NOT_RESOLVED,
       u"ERR_NAME_NOT_RESOLVED"},
      {server.Url("/close"), ERR_EMPTY_RESPONSE, u"ERR_EMPTY_RESPONSE"},
      {server.Url("/reset"), ERR_CONNECTION_RESET, u"ERR_CONNECTION_RESET"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    FetchResult result = Load(Get(c.url), client);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.error_text, c.text);
    // A failed load still names the URL it was asked for, and the client still hears
    // OnResourceLoadComplete, with 0 bytes.
    EXPECT_EQ(UTF16ToUTF8(result.final_url), c.url);
    EXPECT_EQ(client->events().back(),
              "io: OnResourceLoadComplete " + std::to_string(UR_FAILED) + " 0");
  }
}

TEST_F(ResourceLoaderTest, UrlsThatCannotBeParsedAreInvalid) {
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  for (const char* url :
       {"not a url", "", "http://", "http://exa mple/", "https://[::1/"}) {
    SCOPED_TRACE(url);
    FetchResult result = Load(Get(url, RT_MAIN_FRAME), client);
    EXPECT_EQ(result.error, ERR_INVALID_URL);
    EXPECT_EQ(result.error_text, u"ERR_INVALID_URL");
  }
  // URLs are parsed ahead of the handlers: even as main-frame loads these reach no OnBeforeBrowse.
  // One client serves all the URLs, so an event from any of them would show here.
  EXPECT_THAT(client->events(), IsEmpty());
}

TEST_F(ResourceLoaderTest, OtherSchemesAskOnProtocolExecutionThenFail) {
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  // A scheme the loader does not serve stops after two questions on the UI thread. Neither
  // OnBeforeResourceLoad nor OnResourceLoadComplete follows.
  FetchResult result =
      Load(Get("mailto:someone@example.invalid", RT_MAIN_FRAME), client);
  EXPECT_EQ(result.error, ERR_UNKNOWN_URL_SCHEME);
  EXPECT_EQ(result.error_text, u"ERR_UNKNOWN_URL_SCHEME");
  // The flag starts false; setting it executes nothing.
  EXPECT_THAT(client->events(),
              ElementsAre("ui: OnBeforeBrowse mailto:someone@example.invalid "
                          "read-only",
                          "ui: OnProtocolExecution "
                          "mailto:someone@example.invalid"));
}

TEST_F(ResourceLoaderTest, ShutdownAbortsLoadsInFlight) {
  HttpTestServer server;
  auto arrived = std::make_shared<std::promise<void>>();
  std::future<void> arrival = arrived->get_future();
  server.Route("/slow", [arrived](const HttpTestServer::Request&) {
    arrived->set_value();
    return HttpTestServer::Slow(std::chrono::seconds(30),
                                HttpTestServer::Text(200, "OK", "late"));
  });
  // Started by hand and not with Load, which would sit waiting for an end that this test has to
  // bring about itself.
  auto result = std::make_shared<std::optional<FetchResult>>();
  auto calls = std::make_shared<std::atomic<int>>(0);
  done_calls_.push_back(calls);
  NamedThreadLoop(TID_IO)->PostTask([url = server.Url("/slow"), result, calls] {
    StartResourceLoad(Get(url), {}, [result, calls](FetchResult done) {
      ++*calls;
      *result = std::move(done);
    });
  });
  // Shutting down sooner could meet a load that has not begun. Once the route has run, the request
  // is known to be under way, and its answer is 30 seconds off.
  arrival.wait();

  ShutdownNetwork();

  // Read straight after ShutdownNetwork with no waiting, so that call must have run |done| before
  // it returned. Tear-down calls it a second time, and the count must still be 1 then.
  ASSERT_EQ(calls->load(), 1);
  EXPECT_EQ((*result)->error, ERR_ABORTED);
}

TEST_F(ResourceLoaderTest, ATransferLongerThanTheTimeoutTimesOut) {
  HttpTestServer server;
  server.Route("/slow",
               HttpTestServer::Slow(std::chrono::seconds(30),
                                    HttpTestServer::Text(200, "OK", "late")));
  // The second argument limits the whole transfer: 200 ms against an answer that is held back for
  // 30 seconds. The connection itself is quick and stays far below the first limit.
  SetNetworkTimeouts(std::chrono::seconds(10), std::chrono::milliseconds(200));
  FetchResult result = Load(Get(server.Url("/slow")));
  // The limits belong to the network and not to one load, so without this later tests could run
  // with 200 ms.
  SetNetworkTimeouts(std::chrono::seconds(10), std::chrono::seconds(30));
  EXPECT_EQ(result.error, ERR_TIMED_OUT);
}

// --- file:
// --------------------------------------------------------------------

class FileLoadTest : public ResourceLoaderTest {
 protected:
  void SetUp() override {
    ResourceLoaderTest::SetUp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velto_file_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    // Copied after mkdtemp has replaced the X's, so it holds the real name. Tear-down removes the
    // directory with everything in it.
    directory_ = pattern;
    std::ofstream(directory_ + "/page.html") << "<b>file</b>";
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    ResourceLoaderTest::TearDown();
  }
  std::string FileUrl(const std::string& name) const {
    // |name| is appended as it stands, so a file's name has to begin with a slash; an empty one
    // gives the directory itself.
    return UTF16ToUTF8(PathToFileUrl(directory_ + name));
  }

  std::string directory_;
};

TEST_F(FileLoadTest, ReadsAFileThroughTheHandlers) {
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  const std::string url = FileUrl("/page.html");
  FetchResult result = Load(Get(url, RT_MAIN_FRAME), client);
  EXPECT_EQ(result.error, 0);
  // A file has no HTTP status of its own, so the loader reports 200. The type is text/html
  // although no server names one, and the 11 in the last event is the length of "<b>file</b>".
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "<b>file</b>");
  EXPECT_EQ(result.mime_type, u"text/html");
  EXPECT_EQ(UTF16ToUTF8(result.final_url), url);
  EXPECT_THAT(client->events(),
              ElementsAre("ui: OnBeforeBrowse " + url + " read-only",
                          "io: OnBeforeResourceLoad GET " + url,
                          "io: OnResourceResponse 200 text/html",
                          "io: OnResourceLoadComplete 1 11"));
}

TEST_F(FileLoadTest, MissingFilesAndDirectoriesAreNotFound) {
  // A missing file, then the directory without and with a slash at the end. A directory is not
  // listed; it counts as not found.
  for (const std::string& name :
       {std::string("/missing.html"), std::string(""), std::string("/")}) {
    SCOPED_TRACE(name);
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    FetchResult result = Load(Get(FileUrl(name)), client);
    EXPECT_EQ(result.error, ERR_FILE_NOT_FOUND);
    EXPECT_EQ(result.error_text, u"ERR_FILE_NOT_FOUND");
    EXPECT_EQ(client->events().back(),
              "io: OnResourceLoadComplete " + std::to_string(UR_FAILED) + " 0");
  }
}

TEST_F(FileLoadTest, RvCancelStopsAFileLoadToo) {
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  client->before_resource_load = [](const CefRefPtr<CefRequest>&,
                                    const CefRefPtr<CefRequestCallback>&) {
    return RV_CANCEL;
  };
  // The file exists and could be read, so the error comes from the handler's answer alone.
  EXPECT_EQ(Load(Get(FileUrl("/page.html")), client).error, ERR_ABORTED);
}

// --- https:
// ---------------------------------------------------------------------

class CertificateErrorTest : public ResourceLoaderTest {
 protected:
  // Made once per suite, since the server needs a certificate and a child process. Its log
  // therefore runs on from test to test, and the tests compare with an earlier count.
  static void SetUpTestSuite() { server_ = std::make_unique<TlsTestServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    // Skips before the base set-up has run. GoogleTest calls TearDown after a skip as well, so
    // TearDown makes the same check and does not undo what was not set up.
    if (!server_->ok()) {
      GTEST_SKIP() << "needs the openssl command and python3's ssl module";
    }
    ResourceLoaderTest::SetUp();
  }
  void TearDown() override {
    if (server_->ok()) {
      ResourceLoaderTest::TearDown();
    }
  }

  // One certificate and one child process for the whole suite.
  static inline std::unique_ptr<TlsTestServer> server_;
};

TEST_F(CertificateErrorTest, WithoutAHandlerTheCertificateErrorStands) {
  const size_t before = server_->requests().size();
  FetchResult result = Load(Get(server_->Url("/")));
  EXPECT_EQ(result.error, ERR_CERT_AUTHORITY_INVALID);
  EXPECT_EQ(result.error_text, u"ERR_CERT_AUTHORITY_INVALID");
  // The handshake fails before any HTTP is sent, so the server has no request to log.
  EXPECT_EQ(server_->requests().size(), before);
}

TEST_F(CertificateErrorTest, TheHandlerDecides) {
  enum class Answer { kRefuse, kContinueLater, kDenyLater, kCancelLater };
  // Each way of saying no leaves the certificate error itself as the result and not ERR_ABORTED. A
  // yes, even one that comes later from another thread, lets the request be made after all.
  const struct {
    const char* what;
    Answer answer;
    int error;
  } kCases[] = {
      {"returns false", Answer::kRefuse, ERR_CERT_AUTHORITY_INVALID},
      {"continues from another thread", Answer::kContinueLater, 0},
      {"continues with false", Answer::kDenyLater, ERR_CERT_AUTHORITY_INVALID},
      {"cancels", Answer::kCancelLater, ERR_CERT_AUTHORITY_INVALID},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const size_t before = server_->requests().size();
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    const Answer answer = c.answer;
    client->certificate =
        [this, answer](cef_errorcode_t error, const CefRefPtr<CefSSLInfo>& info,
                       const CefRefPtr<CefRequestCallback>& cb) {
          EXPECT_EQ(info->GetCertStatus(), error);
          if (answer == Answer::kRefuse) {
            return false;
          }
          // The lambda's copy of |cb| keeps the callback alive after the handler has returned.
          OnAnotherThread([cb, answer] {
            if (answer == Answer::kCancelLater) {
              cb->Cancel();
            } else {
              cb->Continue(answer == Answer::kContinueLater);
            }
          });
          return true;
        };

    FetchResult result = Load(Get(server_->Url("/"), RT_MAIN_FRAME), client);

    EXPECT_EQ(result.error, c.error);
    EXPECT_THAT(client->subject_name(), HasSubstr("localhost"));
    const auto events = client->events();
    ASSERT_GE(events.size(), 3u);
    // Indexes 0 and 1 hold OnBeforeBrowse and OnBeforeResourceLoad: the certificate comes up once
    // the request is under way.
    EXPECT_EQ(events[2], "ui: OnCertificateError " +
                             std::to_string(ERR_CERT_AUTHORITY_INVALID) + " " +
                             server_->Url("/"));
    if (c.error) {
      EXPECT_EQ(server_->requests().size(), before);
    } else {
      EXPECT_EQ(result.status, 200);
      EXPECT_EQ(result.body, "secure");
      const auto requests = server_->requests();
      // The attempt that failed on the certificate left nothing in the log, so an allowed load
      // adds exactly one request.
      ASSERT_EQ(requests.size(), before + 1);
      EXPECT_THAT(requests.back(), HasSubstr("GET / HTTP/1.1\r\n"));
    }
  }
}

// --- The event log
// ------------------------------------------------------------

TEST_F(ResourceLoaderTest, LogsEachRequestAsSentWithoutPasswords) {
  // Created ahead of the load, so that it catches the load's events from the first one on.
  TraceSinkForTesting trace;
  HttpTestServer server;
  // Takes any Authorization at all, so the load succeeds on its first retry and two requests are
  // logged.
  server.Route("/private", [](const HttpTestServer::Request& request) {
    return request.Header("Authorization").empty()
               ? HttpTestServer::Unauthorized("r")
               : HttpTestServer::Text(200, "OK", "in");
  });
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  client->auth = [](const ScriptedClient::AuthQuestion&,
                    const CefRefPtr<CefAuthCallback>& callback) {
    callback->Continue("user", "hunter2-password");
    return true;
  };
  FetchRequest request = Get(server.Url("/private"));
  request.headers = {{u"X-Two", u"b"}, {u"X-One", u"a"}, {u"X-One", u"c"}};
  request.frame_id = 7;
  ASSERT_EQ(Load(request, client).status, 200);

  std::string whole;
  // Every kind of event is searched and not the request events alone, because a password must not
  // turn up in any of them.
  for (const nlohmann::json& event : trace.Events()) {
    whole += event.dump();
  }
  EXPECT_THAT(whole, Not(HasSubstr("hunter2")));
  EXPECT_THAT(whole, Not(HasSubstr("dXNlcjpodW50ZXIy")));
  const std::vector<nlohmann::json> requests = trace.EventsNamed("request");
  ASSERT_EQ(requests.size(), 2u);
  // The log shows the headers in the order of the map, with the two X-One values as they were
  // given.
  const nlohmann::json first_headers =
      nlohmann::json::parse(R"([["X-One","a"],["X-One","c"],["X-Two","b"]])");
  for (const nlohmann::json& event : requests) {
    // The load has no browser in its context and is logged with 0; the frame number is the one set
    // on the request.
    EXPECT_EQ(event["browser"], 0);
    EXPECT_EQ(event["frame"], 7);
    EXPECT_EQ(event["method"], "GET");
    EXPECT_THAT(event["url"].get<std::string>(), HasSubstr("/private"));
  }
  EXPECT_EQ(requests[0]["headers"], first_headers);
  nlohmann::json retry_headers = first_headers;
  // The scheme stays readable and what follows it is blanked. Otherwise the retry is logged like
  // the first request, with this header added at the end.
  retry_headers.push_back({"Authorization", "Basic [redacted]"});
  EXPECT_EQ(requests[1]["headers"], retry_headers);
}

}  // namespace
}  // namespace velto::browser
