// The event loop under Duktape: velto-host.exe on tests/pages/event_loop.html
// (served from this process) sees the order the Linux host sees
// (tests/e2e/event_loop_test.cc): a checkpoint after each script element,
// after its error is reported, each timer, each animation frame callback
// and the client's script.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/http_test_server.h"
#include "tests/windows/host_process.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(EventLoopPageTest, EachTaskEndsWithACheckpoint) {
  std::ifstream file(std::string(VELTO_PAGES_DIR) + "/event_loop.html",
                     std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream page;
  page << file.rdbuf();
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", page.str());
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  server.Route("/event_loop.html", reply);

  const HostRun run =
      RunHost(L"--timeout=60 --console=all --url=" +
                  Wide(server.Url("/event_loop.html")),
              "{\"cmd\":\"wait\",\"for\":\"order:s1,m1,s2,t,m2,frame,m3\"}\n"
              "{\"cmd\":\"exec\",\"code\":\"queueMicrotask(function () {"
              " getToken('exec:' + log.join()); }); log.push('x');\"}\n"
              "{\"cmd\":\"wait\",\"for\":\"exec:s1,m1,s2,t,m2,frame,m3,x\"}\n"
              "{\"cmd\":\"close\"}\n");
  ASSERT_EQ(run.exit_code, 0u);
  EXPECT_THAT(run.output,
              ElementsAre(HasSubstr(R"(["getToken","order:s1,m1,s2,t,m2,)"
                                    R"(frame,m3"])"),
                          HasSubstr(R"(["getToken","exec:s1,m1,s2,t,m2,)"
                                    R"(frame,m3,x"])")));
  // The script's error before the microtask it queued.
  EXPECT_THAT(run.error, ElementsAre(HasSubstr("after queueing"),
                                     HasSubstr("microtask after the error")));
}

}  // namespace
}  // namespace velto::test
