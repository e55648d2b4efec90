// Cookies over real HTTP under velto-host: one jar for every request and
// browser, kept across a renderer's crash and, with --cache-path, across
// runs; document.cookie reads and writes it without HttpOnly cookies; the
// request's site decides what SameSite cookies go. Also what a page sees of
// another origin's script errors, and a run with --javascript=off.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/typed_host_test.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

using Headers = std::vector<std::pair<std::string, std::string>>;

HttpTestServer::Reply Page(const std::string& body, Headers set_cookies = {}) {
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", body);
  reply.headers = {{"Content-Type", "text/html"}};
  for (auto& header : set_cookies)
    reply.headers.push_back(std::move(header));
  return reply;
}

HttpTestServer::Reply Script(const std::string& code) {
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", code);
  reply.headers = {{"Content-Type", "text/javascript"}};
  return reply;
}

// The Cookie header of each request for |path| ("" for none), in order.
std::vector<std::string> CookiesSentTo(const HttpTestServer& server,
                                       const std::string& path) {
  std::vector<std::string> sent;
  for (const HttpTestServer::Request& request : server.requests()) {
    if (request.target == path)
      sent.push_back(request.Header("Cookie"));
  }
  return sent;
}

json NavigateUrl(const std::string& url) {
  return {{"cmd", "navigate"}, {"url", url}, {"type", "link"}};
}

// |server|'s URL under the name "localhost": another site than 127.0.0.1.
std::string LocalhostUrl(const HttpTestServer& server,
                         const std::string& path) {
  return "http://localhost:" + std::to_string(server.port()) + path;
}

class HostCookiesTest : public TypedHostTest {
 protected:
  HttpTestServer server_;
};

// A session across redirects, a page, a script's writes, an XHR and the
// next navigation; HttpOnly out of script's reach and past its writes.
TEST_F(HostCookiesTest, SessionLastsAcrossRequests) {
  HttpTestServer::Reply start = HttpTestServer::Redirect(302, "/login");
  start.headers.emplace_back("Set-Cookie", "hop=1");
  server_.Route("/start", start);
  server_.Route(
      "/login",
      Page("<script>"
           "isCefStyle('page', document.cookie);"
           "document.cookie = 'js=1; Path=/';"
           "document.cookie = 'sid=stolen';"
           "var x = new XMLHttpRequest(); x.open('GET', '/echo', false);"
           "x.send();"
           "isCefStyle('xhr', x.responseText,"
           "           String(x.getResponseHeader('Set-Cookie')));"
           "location.href = '/next';"
           "</script>",
           {{"Set-Cookie", "sid=abc; HttpOnly"},
            {"Set-Cookie", "theme=dark; Max-Age=3600"}}));
  server_.Route("/echo", [](const HttpTestServer::Request& request) {
    HttpTestServer::Reply reply =
        HttpTestServer::Text(200, "OK", request.Header("Cookie"));
    reply.headers.emplace_back("Set-Cookie", "xhr=1");
    return reply;
  });
  server_.Route("/next",
                Page("<script>isCefStyle('next', document.cookie)</script>"));

  const HostRun run =
      RunUrl(server_.Url("/start"), {WaitFor("next"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(
      run.calls,
      (std::vector<Call>{
          {"isCefStyle", "page", "hop=1; theme=dark"},
          {"isCefStyle", "xhr", "hop=1; sid=abc; theme=dark; js=1", "null"},
          {"isCefStyle", "next", "hop=1; theme=dark; js=1; xhr=1"}}))
      << run.description;
  EXPECT_EQ(CookiesSentTo(server_, "/start"), std::vector<std::string>{""});
  EXPECT_EQ(CookiesSentTo(server_, "/login"),
            std::vector<std::string>{"hop=1"});
  EXPECT_EQ(
      CookiesSentTo(server_, "/next"),
      std::vector<std::string>{"hop=1; sid=abc; theme=dark; js=1; xhr=1"});

  const Events set = Filter(run.events, "cookie.set");
  const auto refused = std::find_if(set.begin(), set.end(), [](const json& e) {
    return e.value("name", "") == "sid" && e.value("script", false);
  });
  ASSERT_NE(refused, set.end()) << run.description;
  EXPECT_EQ(refused->value("status", ""), "overwrites_http_only");
  // No value reaches the log, but in what the page sent itself.
  for (const json& event : run.events) {
    if (event.value("event", "") != "process.message") {
      EXPECT_EQ(event.dump().find("abc"), std::string::npos) << event;
    }
  }
}

// A popup is another browser with its own renderer, and the same jar.
TEST_F(HostCookiesTest, BrowsersShareOneJar) {
  server_.Route("/opener", Page("<script>window.open('/popup')</script>",
                                {{"Set-Cookie", "shared=1"}}));
  server_.Route("/popup", Page("<script>isCefStyle('popup', document.cookie);"
                               "document.cookie = 'from_popup=2';"
                               "window.close();</script>"));
  server_.Route("/again",
                Page("<script>isCefStyle('again', document.cookie)</script>"));
  const HostRun run =
      RunUrl(server_.Url("/opener"),
             {WaitFor("popup"), NavigateUrl(server_.Url("/again")),
              WaitFor("again"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{
                           {"isCefStyle", "popup", "shared=1"},
                           {"isCefStyle", "again", "shared=1; from_popup=2"}}))
      << run.description;
  EXPECT_EQ(CookiesSentTo(server_, "/popup"),
            std::vector<std::string>{"shared=1"});
  EXPECT_GE(RendererPids(run.events).size(), 2u) << run.description;
}

TEST_F(HostCookiesTest, CookiesOutliveACrashedRenderer) {
  ExpectRendererEnds(RendererEnd::kCrashed);
  server_.Route("/set", Page("<script>isCefStyle('set')</script>",
                             {{"Set-Cookie", "kept=1"}}));
  server_.Route("/after",
                Page("<script>isCefStyle('after', document.cookie)</script>"));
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
  EXPECT_EQ(run.calls.back(), (Call{"isCefStyle", "after", "kept=1"}))
      << run.description;
  EXPECT_EQ(CookiesSentTo(server_, "/after"),
            std::vector<std::string>{"kept=1"});
  EXPECT_EQ(RendererPids(run.events).size(), 2u) << run.description;
}

// With --cache-path cookies that outlive the session are read again by the
// next run; session cookies are not, nor anything without the switch.
TEST_F(HostCookiesTest, CookiesOutliveTheBrowserInTheCachePath) {
  server_.Route("/set",
                Page("<script>document.cookie = 'script=3; Max-Age=3600';"
                     "isCefStyle('set')</script>",
                     {{"Set-Cookie", "persist=1; Max-Age=3600; HttpOnly"},
                      {"Set-Cookie", "session=2"}}));
  server_.Route("/check",
                Page("<script>isCefStyle('check', document.cookie)</script>"));
  const std::string cache = (temp_dir() / "cache" / "dir").string();

  HostRun run = RunUrl(server_.Url("/set"), {WaitFor("set"), Command("close")},
                       {"--cache-path=" + cache});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_TRUE(std::filesystem::exists(cache + "/velto-cookies"));

  run = RunUrl(server_.Url("/check"), {WaitFor("check"), Command("close")},
               {"--cache-path=" + cache});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"isCefStyle", "check", "script=3"}}))
      << run.description;
  run = RunUrl(server_.Url("/check"), {WaitFor("check"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(CookiesSentTo(server_, "/check"),
            (std::vector<std::string>{"persist=1; script=3", ""}));
}

// 127.0.0.1 and localhost are two sites: a page of one gets the other's
// SameSite=None cookies only, on subresources and XHR alike, until it
// navigates there itself, which takes Lax cookies too but not Strict ones.
// An XHR without withCredentials to another origin sends none.
TEST_F(HostCookiesTest, SameSiteCookiesStayInTheirSite) {
  server_.Route("/b-set",
                Page("<script>isCefStyle('b-set')</script>",
                     {{"Set-Cookie", "lax=1"},
                      {"Set-Cookie", "strict=1; SameSite=Strict"},
                      {"Set-Cookie", "none=1; SameSite=None; Secure"}}));
  server_.Route("/b-img", HttpTestServer::Text(200, "OK", "img"));
  server_.Route("/b-script.js", Script("isCefStyle('b-script')"));
  // The other origin lets the page read its answers, with and without
  // credentials.
  HttpTestServer::Reply credentialed = HttpTestServer::Text(200, "OK", "x");
  credentialed.headers = {{"Access-Control-Allow-Origin", server_.Url("")},
                          {"Access-Control-Allow-Credentials", "true"}};
  server_.Route("/b-xhr", credentialed);
  HttpTestServer::Reply plain = HttpTestServer::Text(200, "OK", "x");
  plain.headers = {{"Access-Control-Allow-Origin", "*"}};
  server_.Route("/b-plain-xhr", plain);
  const std::string b = LocalhostUrl(server_, "");
  server_.Route("/a-page",
                Page("<img src='" + b + "/b-img'><script src='" + b +
                         "/b-script.js'></script><script>"
                         "var x = new XMLHttpRequest(); x.open('GET', '" +
                         b +
                         "/b-xhr', false); x.withCredentials = true; x.send();"
                         "var y = new XMLHttpRequest(); y.open('GET', '" +
                         b +
                         "/b-plain-xhr', false); y.send();"
                         "location.href = '" +
                         b + "/b-landing';</script>",
                     {{"Set-Cookie", "a=1"}}));
  server_.Route(
      "/b-landing",
      Page("<script>isCefStyle('landing', document.cookie)</script>"));

  const HostRun run =
      RunUrl(LocalhostUrl(server_, "/b-set"),
             {WaitFor("b-set"), NavigateUrl(server_.Url("/a-page")),
              WaitFor("landing"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(
      run.calls,
      (std::vector<Call>{{"isCefStyle", "b-set"},
                         {"isCefStyle", "b-script"},
                         {"isCefStyle", "landing", "lax=1; strict=1; none=1"}}))
      << run.description;
  EXPECT_EQ(CookiesSentTo(server_, "/b-img"),
            std::vector<std::string>{"none=1"});
  EXPECT_EQ(CookiesSentTo(server_, "/b-script.js"),
            std::vector<std::string>{"none=1"});
  EXPECT_EQ(CookiesSentTo(server_, "/b-xhr"),
            std::vector<std::string>{"none=1"});
  EXPECT_EQ(CookiesSentTo(server_, "/b-plain-xhr"),
            std::vector<std::string>{""});
  EXPECT_EQ(CookiesSentTo(server_, "/b-landing"),
            std::vector<std::string>{"lax=1; none=1"});
  // The other site's cookie stays with its host.
  EXPECT_EQ(CookiesSentTo(server_, "/a-page"), std::vector<std::string>{""});
}

// What another origin's script throws reaches the page's onerror and error
// listeners as "Script error." with no source, line or column; the page's
// own scripts' errors are told whole. The console and the client hear both
// whole, as Chromium's do.
TEST_F(HostCookiesTest, ErrorsOfAnotherOriginsScriptAreMutedToThePage) {
  server_.Route("/throw.js", Script("throw new Error('secret detail');"));
  server_.Route("/own.js", Script("throw new Error('own detail');"));
  server_.Route(
      "/page",
      Page("<script>var seen = [];"
           "window.onerror = function (message, source, line, column, error) {"
           "  seen.push([message, source, line, column].join('|'));"
           "};"
           "window.addEventListener('error', function (e) {"
           "  seen.push(e instanceof ErrorEvent && e.message === seen[0 + "
           "seen.length - 1].split('|')[0]);"
           "});</script>"
           "<script src='" +
           LocalhostUrl(server_, "/throw.js") +
           "'></script><script src='/own.js'></script>"
           "<script>getToken(seen.join(';')); isCefStyle('done')</script>"));
  const HostRun run =
      RunUrl(server_.Url("/page"), {WaitFor("done"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  ASSERT_FALSE(run.calls.empty()) << run.description;
  EXPECT_EQ(run.calls[0], (Call{"getToken",
                                "Script error.||0|0;true;Uncaught Error: own "
                                "detail|" +
                                    server_.Url("/own.js") + "|1|1;true"}))
      << run.description;
  Events errors;
  for (const json& event : Filter(run.events, "console")) {
    if (event.value("level", "") == "error")
      errors.push_back(event);
  }
  ASSERT_EQ(errors.size(), 2u) << run.description;
  EXPECT_EQ(errors[0].value("message", ""), "Uncaught Error: secret detail");
  EXPECT_EQ(errors[0].value("source", ""), LocalhostUrl(server_, "/throw.js"));
  EXPECT_EQ(errors[1].value("message", ""), "Uncaught Error: own detail");
  EXPECT_EQ(errors[1].value("source", ""), server_.Url("/own.js"));
  EXPECT_EQ(errors[1].value("line", 0), 1);
}

// --javascript=off: nothing of the page's runs or is fetched for running,
// while the client's own script (exec) runs with the eight functions there.
TEST_F(HostCookiesTest, JavascriptOffRunsOnlyTheClientsScript) {
  server_.Route("/s.js", Script("isCefStyle('external')"));
  server_.Route("/page",
                Page("<script src='/s.js'></script>"
                     "<script>isCefStyle('inline');"
                     "setTimeout(function() { isCefStyle('timer'); }, 0);"
                     "</script>"));
  const HostRun run =
      RunUrl(server_.Url("/page"),
             {Exec("setTimeout(function() { isCefStyle('late'); }, 0);"
                   "isCefStyle('exec', typeof getToken)"),
              WaitFor("exec"), Exec("isCefStyle('second')"), WaitFor("second"),
              Command("close")},
             {"--javascript=off"});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"isCefStyle", "exec", "function"},
                                          {"isCefStyle", "second"}}))
      << run.description;
  EXPECT_TRUE(CookiesSentTo(server_, "/s.js").empty());
  EXPECT_EQ(Filter(run.events, "context.create").size(), 1u) << run.description;
}

}  // namespace
}  // namespace velto::e2e
