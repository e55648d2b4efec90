/*
 * Serves one page and two scripts whose bytes are in different encodings, and gives the commands
 * and the output that go with them. Each script reports a literal through getToken, so a wrong
 * choice of charset shows up as wrong text in the printed line. The expected lines are in UTF-8
 * whatever encoding the source text had.
 */
#include "tests/support/gbk_pages.h"

#include <utility>

namespace velto::test {
namespace {

// 直播间 · 主播, 中文 and 脚本 in GBK.
constexpr char kGbkTitle[] =
    "\xD6\xB1\xB2\xA5\xBC\xE4 \xA1\xA4 \xD6\xF7\xB2\xA5";
constexpr char kGbkChinese[] = "\xD6\xD0\xCE\xC4";
constexpr char kGbkScript[] = "\xBD\xC5\xB1\xBE";

// |content_type| is sent as given, so a caller that leaves out the charset leaves the browser to
// find it elsewhere.
HttpTestServer::Reply Served(const char* content_type, std::string body) {
  HttpTestServer::Reply reply =
      HttpTestServer::Text(200, "OK", std::move(body));
  reply.headers = {{"Content-Type", content_type}};
  return reply;
}

}  // namespace

void ServeGbkPages(HttpTestServer& server) {
  // The two external scripts block parsing, so they run in order before the inline one, whose call
  // is therefore the last.
  server.Route(
      "/live.html",
      Served("text/html", std::string("<!doctype html><html><head>"
                                      "<meta charset=\"gb2312\"><title>") +
                              kGbkTitle +
                              "</title>"
                              "<script src=\"gbk.js\"></script>"
                              "<script src=\"utf8.js\"></script>"
                              "</head><body><script>"
                              "getToken('inline', document.title, '" +
                              kGbkChinese + "');</script></body></html>"));
  // With no charset in the response or on the script element, the script is decoded in the page's
  // own encoding, which the meta element sets.
  server.Route("/gbk.js", Served("application/javascript",
                                 std::string("getToken('gbk.js', '") +
                                     kGbkScript + "');"));
  // The header overrides the page's encoding here; decoding these bytes as GBK would garble the
  // literal.
  server.Route("/utf8.js", Served("application/javascript; charset=utf-8",
                                  "getToken('utf8.js', '脚本');"));
}

std::string GbkPageUrl(const HttpTestServer& server) {
  return server.Url("/live.html");
}

std::string GbkPageCommands() {
  return "{\"cmd\":\"wait\",\"for\":\"inline\"}\n"
         "{\"cmd\":\"close\"}\n";
}

// In the order the scripts run. The first two lines carry the same text although one was served as
// GBK and the other as UTF-8.
std::vector<std::string> ExpectedGbkPageOutput() {
  const std::string prefix =
      "{\"browser\":1,\"name\":\"msg_from_txrb_render\",\"args\":[";
  return {
      prefix + "\"getToken\",\"gbk.js\",\"脚本\"]}",
      prefix + "\"getToken\",\"utf8.js\",\"脚本\"]}",
      prefix + "\"getToken\",\"inline\",\"" + kGbkPageTitle + "\",\"中文\"]}",
  };
}

}  // namespace velto::test
