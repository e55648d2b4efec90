// localStorage and sessionStorage over real HTTP under velto-host: kept by
// the browser process, so browsers of one origin share localStorage, each
// browser has its own sessionStorage, a renderer that crashed loses
// neither, and with --cache-path localStorage outlives the run; file: pages
// share one area; opaque origins and --local-storage=off have none.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

HttpTestServer::Reply Page(const std::string& script) {
  HttpTestServer::Reply reply =
      HttpTestServer::Text(200, "OK", "<script>" + script + "</script>");
  reply.headers = {{"Content-Type", "text/html"}};
  return reply;
}

// Reports both storages' |key| as the page sees them, under |tag|.
std::string Report(const std::string& tag, const std::string& key) {
  return "isCefStyle('" + tag + "', String(localStorage.getItem('" + key +
         "')), String(sessionStorage.getItem('" + key + "')));";
}

class HostStorageTest : public TypedHostTest {
 protected:
  HttpTestServer server_;
};

// A popup is another browser with a renderer of its own: it shares the
// opener's localStorage, hears of it at once both ways, and has its own
// sessionStorage (the copy a popup opened with an opener starts with comes
// with the popups' own work).
TEST_F(HostStorageTest, BrowsersShareLocalStorage) {
  server_.Route("/opener", Page("localStorage.shared = 'opener';"
                                "sessionStorage.shared = 'opener';"
                                "window.open('/popup');"));
  server_.Route("/popup", Page(Report("popup", "shared") +
                               "localStorage.back = 'from popup';"
                               "isCefStyle('written'); window.close();"));
  const HostRun run = RunUrl(
      server_.Url("/opener"),
      {WaitFor("written"),
       Exec("isCefStyle('opener', localStorage.back, sessionStorage.shared,"
            " String(sessionStorage.getItem('back')))"),
       WaitFor("opener"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{
                {"isCefStyle", "popup", "opener", "null"},
                {"isCefStyle", "written"},
                {"isCefStyle", "opener", "from popup", "opener", "null"}}))
      << run.description;
  EXPECT_GE(RendererPids(run.events).size(), 2u) << run.description;
}

// An area filled to the quota reaches another renderer whole, whose copy
// holds the quota as well: one unit more is refused there too.
TEST_F(HostStorageTest, AFullAreaReachesAnotherRenderer) {
  server_.Route("/opener",
                Page("var full = new Array(5 * 1024 * 1024).join('a');"
                     "localStorage.setItem('k', full);"  // 1 + 5 Mi - 1 units
                     "var refused = '';"
                     "try { localStorage.setItem('j', '') } catch (e) {"
                     " refused = e.name }"
                     "isCefStyle('opener', refused);"
                     "window.open('/popup');"));
  server_.Route(
      "/popup",
      Page("var k = localStorage.getItem('k');"
           "var refused = '';"
           "try { localStorage.x = '' } catch (e) { refused = e.name }"
           "isCefStyle('popup', String(k.length),"
           " String(k.charAt(k.length - 1)), refused,"
           " String(localStorage.length));"
           "window.close();"));
  const HostRun run =
      RunUrl(server_.Url("/opener"), {WaitFor("popup"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"isCefStyle", "opener", "QuotaExceededError"},
                               {"isCefStyle", "popup", "5242879", "a",
                                "QuotaExceededError", "1"}}))
      << run.description;
}

TEST_F(HostStorageTest, BothOutliveACrashedRenderer) {
  ExpectRendererEnds(RendererEnd::kCrashed);
  server_.Route("/set", Page("localStorage.kept = 'local';"
                             "sessionStorage.kept = 'session';"
                             "isCefStyle('set')"));
  server_.Route("/after", Page(Report("after", "kept")));
  ChildProcess* host = StartTypedHost({"--url=" + server_.Url("/set")});
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForOutput(host, "set")) << host->Describe();
  Type({{"cmd", "navigate"}, {"url", "chrome://crash"}});
  WaitForEvent("renderer.terminated", host);
  Type({{"cmd", "navigate"}, {"url", server_.Url("/after")}});
  ASSERT_TRUE(WaitForOutput(host, "after")) << host->Describe();
  Type(Command("close"));
  const HostRun run = Finish(host);
  // velto-host's status for a run in which a renderer crashed.
  EXPECT_EQ(run.exit_code, 4) << run.description;
  EXPECT_EQ(run.calls.back(), (Call{"isCefStyle", "after", "local", "session"}))
      << run.description;
  EXPECT_EQ(RendererPids(run.events).size(), 2u) << run.description;
}

// With --cache-path localStorage is read again by the next run given the
// path; sessionStorage never, nor anything without the switch.
TEST_F(HostStorageTest, LocalStorageOutlivesTheRunInTheCachePath) {
  server_.Route("/set", Page("localStorage.kept = 'yes \\u00e9 \\ud83d\\ude00';"
                             "sessionStorage.kept = 'session';"
                             "isCefStyle('set')"));
  server_.Route("/check", Page(Report("check", "kept")));
  const std::string cache = (temp_dir() / "cache").string();

  HostRun run = RunUrl(server_.Url("/set"), {WaitFor("set"), Command("close")},
                       {"--cache-path=" + cache});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_TRUE(std::filesystem::exists(cache + "/Local Storage/http_127.0.0.1_" +
                                      std::to_string(server_.port()) +
                                      ".localstorage"));

  run = RunUrl(server_.Url("/check"), {WaitFor("check"), Command("close")},
               {"--cache-path=" + cache});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"isCefStyle", "check",
                                "yes \xC3\xA9 \xF0\x9F\x98\x80", "null"}}))
      << run.description;

  run = RunUrl(server_.Url("/check"), {WaitFor("check"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"isCefStyle", "check", "null", "null"}}))
      << run.description;
}

// Every file: page shares one localStorage, whatever its directory, as in
// Chromium.
TEST_F(HostStorageTest, FilePagesShareOneArea) {
  const std::filesystem::path one = temp_dir() / "a" / "one.html";
  const std::filesystem::path two = temp_dir() / "b" / "two.html";
  std::filesystem::create_directories(one.parent_path());
  std::filesystem::create_directories(two.parent_path());
  std::ofstream(one) << "<script>localStorage.file = 'one';"
                        "isCefStyle('one')</script>";
  std::ofstream(two) << "<script>isCefStyle('two', localStorage.file)</script>";
  const HostRun run =
      RunUrl(one.string(), {WaitFor("one"), NavigateTo(two.string(), "link"),
                            WaitFor("two"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"isCefStyle", "one"},
                                          {"isCefStyle", "two", "one"}}))
      << run.description;
}

// What a page has where it may have no localStorage.
TEST_F(HostStorageTest, PagesWithoutLocalStorage) {
  server_.Route("/page", Page("isCefStyle('page', String(localStorage),"
                              " String(sessionStorage.setItem('s', 1)),"
                              " sessionStorage.s)"));
  const struct {
    const char* name;
    std::string url;
    std::vector<std::string> switches;
    Call call;
  } kCases[] = {
      {"--local-storage=off",
       server_.Url("/page"),
       {"--local-storage=off"},
       {"isCefStyle", "page", "null", "undefined", "1"}},
      {"a data: URL",
       "data:text/html,<script>try { localStorage } catch (e) {"
       " isCefStyle('page', e.name, e.message) }</script>",
       {},
       {"isCefStyle", "page", "SecurityError",
        "Failed to read the 'localStorage' property from 'Window': Storage is "
        "disabled inside 'data:' URLs."}},
  };
  for (const auto& c : kCases) {
    const HostRun run =
        RunUrl(c.url, {WaitFor("page"), Command("close")}, c.switches);
    ASSERT_EQ(run.exit_code, 0) << c.name << run.description;
    EXPECT_EQ(run.calls, std::vector<Call>{c.call})
        << c.name << run.description;
  }
}

}  // namespace
}  // namespace velto::e2e
