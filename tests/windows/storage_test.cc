// localStorage and sessionStorage in the Windows build (Duktape): a page's
// items, as methods and as properties, the quota's error, and localStorage
// read again from the cache path by the next run of velto-host.exe, while
// sessionStorage is not.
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

TEST(StorageTest, ItemsLastInTheCachePath) {
  TempDirectory temp;
  ASSERT_FALSE(temp.path().empty());
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  server.Route(
      "/set",
      Html("<script>"
           "localStorage.setItem('a', 1); localStorage.b = 'two';"
           "sessionStorage.s = 'session';"
           "var error = '';"
           "try { localStorage.big = new Array(5 * 1024 * 1024).join('x'); }"
           "catch (e) { error = e.name; }"
           "isCefStyle('set', Object.keys(localStorage).join(), error,"
           " String(localStorage.big), sessionStorage.s);"
           "</script>"));
  server.Route("/check",
               Html("<script>isCefStyle('check', localStorage.getItem('a'),"
                    " localStorage.b, String(sessionStorage.getItem('s')),"
                    " String(localStorage.length))</script>"));
  const std::wstring cache = temp.path() + L"\\cache";

  HostRun run = RunHost(L"--timeout=60 --cache-path=\"" + cache + L"\" --url=" +
                            Wide(server.Url("/set")),
                        "{\"cmd\":\"wait\",\"for\":\"set\"}\n"
                        "{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output,
            (std::vector<std::string>{Line(
                R"("isCefStyle","set","a,b","QuotaExceededError","undefined","session")")}));

  run = RunHost(L"--timeout=60 --cache-path=\"" + cache + L"\" --url=" +
                    Wide(server.Url("/check")),
                "{\"cmd\":\"wait\",\"for\":\"check\"}\n"
                "{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output, (std::vector<std::string>{Line(
                            R"("isCefStyle","check","1","two","null","2")")}));
}

}  // namespace
}  // namespace velto::test
