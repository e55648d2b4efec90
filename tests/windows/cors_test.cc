// CORS through WinHTTP, decided in velto-host.exe's browser process as on
// Linux: a page of one local server reads another's answer only as that
// answer allows, a preflight goes first for what is not safelisted, and
// neither the other origin's secret nor a local file reaches the page.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/http_test_server.h"
#include "tests/windows/host_process.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

std::string Line(const std::string& args) {
  return R"({"browser":1,"name":"msg_from_txrb_render","args":[)" + args + "]}";
}

TEST(CorsTest, AnotherOriginIsReadOnlyAsItsAnswerAllows) {
  HttpTestServer page_server;
  HttpTestServer other_server;
  ASSERT_NE(page_server.port(), 0);
  ASSERT_NE(other_server.port(), 0);
  other_server.Route("/secret", HttpTestServer::Text(200, "OK", "top secret"));
  HttpTestServer::Reply open = HttpTestServer::Text(200, "OK", "open");
  open.headers = {{"Access-Control-Allow-Origin", "*"}};
  other_server.Route("/open", open);
  other_server.Route("/put", [&](const HttpTestServer::Request& request) {
    HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", "put");
    reply.headers = {{"Access-Control-Allow-Origin", page_server.Url("")}};
    if (request.method == "OPTIONS")
      reply.headers.emplace_back("Access-Control-Allow-Methods", "PUT");
    return reply;
  });
  HttpTestServer::Reply page = HttpTestServer::Text(
      200, "OK",
      "<script>"
      "function read(method, url) {"
      "  var x = new XMLHttpRequest(); x.open(method, url, false);"
      "  try { x.send(); return x.status + ' ' + x.responseText; }"
      "  catch (e) { return e.name; }"
      "}"
      "isCefStyle('secret', read('GET', '" +
          other_server.Url("/secret") +
          "'));"
          "isCefStyle('open', read('GET', '" +
          other_server.Url("/open") +
          "'));"
          "isCefStyle('put', read('PUT', '" +
          other_server.Url("/put") +
          "'));"
          "isCefStyle('file', read('GET', 'file:///C:/windows/win.ini'));"
          "</script>");
  page.headers = {{"Content-Type", "text/html"}};
  page_server.Route("/page", page);

  const HostRun run =
      RunHost(L"--timeout=60 --url=" + Wide(page_server.Url("/page")),
              "{\"cmd\":\"wait\",\"for\":\"file\"}\n"
              "{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output, (std::vector<std::string>{
                            Line(R"("isCefStyle","secret","NetworkError")"),
                            Line(R"("isCefStyle","open","200 open")"),
                            Line(R"("isCefStyle","put","200 put")"),
                            Line(R"("isCefStyle","file","NetworkError")")}));
  const std::string origin = page_server.Url("");
  EXPECT_EQ(run.error,
            (std::vector<std::string>{
                "velto-host: console error " + page_server.Url("/page") +
                    ":0: Access to XMLHttpRequest at '" +
                    other_server.Url("/secret") + "' from origin '" + origin +
                    "' has been blocked by CORS policy: No "
                    "'Access-Control-Allow-Origin' header is present on the "
                    "requested resource.",
                "velto-host: console error " + page_server.Url("/page") +
                    ":0: Access to XMLHttpRequest at "
                    "'file:///C:/windows/win.ini' from origin '" +
                    origin +
                    "' has been blocked by CORS policy: Cross origin "
                    "requests are only supported for protocol schemes: "
                    "http, data, chrome, chrome-extension, chrome-untrusted, "
                    "https."}));
  std::vector<std::string> asked;
  for (const HttpTestServer::Request& request : other_server.requests())
    asked.push_back(request.method + " " + request.target + " " +
                    request.Header("Origin"));
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "GET /secret " + origin, "GET /open " + origin,
                       "OPTIONS /put " + origin, "PUT /put " + origin}));
}

}  // namespace
}  // namespace velto::test
