// Cookies through WinHTTP, whose own cookie handling is off: velto-host.exe
// keeps a session across a redirect, a page, document.cookie, an XHR and
// the next page, one Cookie header a request and HttpOnly cookies out of
// script's reach, and reads what outlives the session from its cache path
// in the next run.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/http_test_server.h"
#include "tests/windows/host_process.h"
#include "tests/windows/temp_directory.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

HttpTestServer::Reply Html(const std::string& body) {
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", body);
  reply.headers = {{"Content-Type", "text/html"}};
  return reply;
}

std::string Line(const std::string& args) {
  return R"({"browser":1,"name":"msg_from_txrb_render","args":[)" + args + "]}";
}

// The Cookie lines of each request for |path|, in order.
std::vector<std::vector<std::string>> CookieLines(const HttpTestServer& server,
                                                  const std::string& path) {
  std::vector<std::vector<std::string>> all;
  for (const HttpTestServer::Request& request : server.requests()) {
    if (request.target != path)
      continue;
    std::vector<std::string> lines;
    for (const std::string& line : request.header_lines) {
      if (line.size() > 7 && _strnicmp(line.c_str(), "cookie:", 7) == 0)
        lines.push_back(line);
    }
    all.push_back(lines);
  }
  return all;
}

TEST(CookiesTest, OneJarAcrossRequestsAndRuns) {
  TempDirectory temp;
  ASSERT_FALSE(temp.path().empty());
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  HttpTestServer::Reply start = HttpTestServer::Redirect(302, "/login");
  start.headers.emplace_back("Set-Cookie", "hop=1");
  server.Route("/start", start);
  HttpTestServer::Reply login = Html(
      "<script>"
      "isCefStyle('page', document.cookie);"
      "document.cookie = 'js=1; Max-Age=3600';"
      "var x = new XMLHttpRequest(); x.open('GET', '/echo', false); x.send();"
      "isCefStyle('xhr', x.responseText);"
      "location.href = '/next';"
      "</script>");
  login.headers.emplace_back("Set-Cookie", "sid=abc; HttpOnly; Max-Age=3600");
  login.headers.emplace_back("Set-Cookie", "theme=dark");
  server.Route("/login", login);
  server.Route("/echo", [](const HttpTestServer::Request& request) {
    return HttpTestServer::Text(200, "OK", request.Header("Cookie"));
  });
  server.Route("/next",
               Html("<script>isCefStyle('next', document.cookie)</script>"));
  const std::wstring cache = temp.path() + L"\\cache";

  HostRun run = RunHost(L"--timeout=60 --cache-path=\"" + cache + L"\" --url=" +
                            Wide(server.Url("/start")),
                        "{\"cmd\":\"wait\",\"for\":\"next\"}\n"
                        "{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(
      run.output,
      (std::vector<std::string>{
          Line(R"("isCefStyle","page","hop=1; theme=dark")"),
          Line(R"("isCefStyle","xhr","hop=1; sid=abc; theme=dark; js=1")"),
          Line(R"("isCefStyle","next","hop=1; theme=dark; js=1")")}));
  EXPECT_EQ(CookieLines(server, "/next"),
            (std::vector<std::vector<std::string>>{
                {"Cookie: hop=1; sid=abc; theme=dark; js=1"}}));

  // Only what was to outlive the session comes back.
  run = RunHost(L"--timeout=60 --cache-path=\"" + cache + L"\" --url=" +
                    Wide(server.Url("/next")),
                "{\"cmd\":\"wait\",\"for\":\"next\"}\n"
                "{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output,
            (std::vector<std::string>{Line(R"("isCefStyle","next","js=1")")}));
  EXPECT_EQ(CookieLines(server, "/next").back(),
            (std::vector<std::string>{"Cookie: sid=abc; js=1"}));
}

}  // namespace
}  // namespace velto::test
