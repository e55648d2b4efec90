// veltoRenderer.exe in its browser role, running page script under Duktape
// against the test server on 127.0.0.1: what the executable decides about
// what pages do (history cancelled, leave-page dialogs answered, popups
// opened), seen in its event log.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/support/http_test_server.h"
#include "tests/windows/launched_process.h"
#include "tests/windows/temp_directory.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

using nlohmann::json;

constexpr int kBackForward = 2;

HttpTestServer::Reply Html(const std::string& body) {
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", body);
  reply.headers = {{"Content-Type", "text/html"}};
  return reply;
}

class PageScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_NE(server_.port(), 0);
  }

  std::unique_ptr<LaunchedProcess> Open(const std::string& path) {
    return LaunchedProcess::Start(BuildDirectory() + L"\\veltoRenderer.exe",
                                  L"--url=" + Wide(server_.Url(path)),
                                  TracePath());
  }

  std::wstring TracePath() const { return temp_.File(L"trace.jsonl"); }
  std::vector<json> Events() const { return ReadTrace(TracePath()); }

  // Waits for the page's console.log(|text|).
  bool WaitForLog(const std::string& text) const {
    return WaitFor<bool>([&]() -> std::optional<bool> {
             for (const json& line : FilterEvents(Events(), "console")) {
               if (line.value("message", "") == text)
                 return true;
             }
             return std::nullopt;
           })
        .has_value();
  }

  // Closes the browser's window as a user would; its exit code.
  std::optional<DWORD> CloseAndWait(LaunchedProcess& browser) {
    const std::optional<HWND> hwnd =
        WaitFor<HWND>([&] { return TopLevelWindowOf(browser.pid()); });
    if (!hwnd || !PostMessageW(*hwnd, WM_CLOSE, 0, 0))
      return std::nullopt;
    return browser.WaitForExit(kExitTimeoutMs);
  }

  TempDirectory temp_;
  HttpTestServer server_;
};

// history.back(), forward() and go(-1) from script are all cancelled: the
// first page's document is never loaded again, the second stays.
TEST_F(PageScriptTest, HistoryNavigationsFromScriptAreCancelled) {
  server_.Route("/a", Html("<html><head><title>A</title></head><body><script>"
                           "setTimeout(function () { location.href = '/b'; },"
                           " 0);</script></body></html>"));
  server_.Route("/b", Html("<html><head><title>B</title></head><body><script>"
                           "history.back();"
                           "setTimeout(function () {"
                           "  history.forward(); history.go(-1);"
                           "  setTimeout(function () {"
                           "    console.log('stayed on ' + document.title);"
                           "  }, 50);"
                           "}, 50);</script></body></html>"));
  std::unique_ptr<LaunchedProcess> browser = Open("/a");
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForLog("stayed on B")) << json(Events()).dump(1);
  ASSERT_EQ(CloseAndWait(*browser), 0u);

  const std::vector<json> events = Events();
  std::vector<json> history;
  for (const json& navigation : FilterEvents(events, "navigation")) {
    if (navigation.value("type", -1) == kBackForward)
      history.push_back(navigation);
  }
  // back, then go(-1); forward has nowhere to go.
  ASSERT_GE(history.size(), 2u) << json(events).dump(1);
  for (const json& navigation : history)
    EXPECT_TRUE(navigation.value("cancelled", false)) << navigation;
  std::vector<std::string> documents;
  for (const json& document : FilterEvents(events, "frame.document"))
    documents.push_back(document.value("url", ""));
  EXPECT_THAT(documents,
              testing::ElementsAre(server_.Url("/a"), server_.Url("/b")));
}

// A page that asks to stay is closed anyway: the executable answers the
// leave-page dialog at once, and no one else is asked.
TEST_F(PageScriptTest, APageThatAsksToStayIsLeft) {
  server_.Route("/stay",
                Html("<html><body><script>"
                     "window.onbeforeunload = function (e) {"
                     "  e.returnValue = 'Stay here?'; return 'Stay here?'; };"
                     "console.log('armed');</script></body></html>"));
  std::unique_ptr<LaunchedProcess> browser = Open("/stay");
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForLog("armed")) << json(Events()).dump(1);
  ASSERT_EQ(CloseAndWait(*browser), 0u);

  const std::vector<json> dialogs = FilterEvents(Events(), "dialog");
  ASSERT_EQ(dialogs.size(), 1u) << json(Events()).dump(1);
  EXPECT_EQ(dialogs[0].value("type", ""), "beforeunload");
  EXPECT_EQ(dialogs[0].value("message", ""), "Stay here?");
  EXPECT_EQ(dialogs[0].value("answered_by", ""), "client");
  EXPECT_EQ(dialogs[0].value("result", false), true);
}

// window.open makes a second browser with a window of its own; it closes
// itself, and closing the first ends the process.
TEST_F(PageScriptTest, APopupIsASecondBrowserWithItsOwnWindow) {
  server_.Route("/opener", Html("<html><body><script>window.open('/popup');"
                                "</script></body></html>"));
  server_.Route("/popup",
                Html("<html><head><title>Popup</title></head><body><script>"
                     "setTimeout(function () { window.close(); }, 50);"
                     "</script></body></html>"));
  std::unique_ptr<LaunchedProcess> browser = Open("/opener");
  ASSERT_TRUE(browser);
  const std::optional<int> popup = WaitFor<int>([&]() -> std::optional<int> {
    const std::vector<json> events = Events();
    for (const json& created : FilterEvents(events, "browser.create")) {
      if (!created.value("popup", false))
        continue;
      const int id = created.value("browser", -1);
      for (const json& closed : FilterEvents(events, "browser.close")) {
        if (closed.value("browser", -2) == id)
          return id;
      }
    }
    return std::nullopt;
  });
  ASSERT_TRUE(popup) << json(Events()).dump(1);
  ASSERT_EQ(CloseAndWait(*browser), 0u);

  const std::vector<json> events = Events();
  const std::vector<json> created = FilterEvents(events, "browser.create");
  ASSERT_EQ(created.size(), 2u) << json(events).dump(1);
  EXPECT_FALSE(created[0].value("popup", true));
  EXPECT_EQ(created[1].value("url", ""), server_.Url("/popup"));
  // Each browser had a real window of its own.
  std::vector<uint64_t> windows;
  for (const json& record : FilterEvents(events, "window.created"))
    windows.push_back(record.value("hwnd", uint64_t{0}));
  ASSERT_EQ(windows.size(), 2u) << json(events).dump(1);
  EXPECT_NE(windows[0], windows[1]);
}

}  // namespace
}  // namespace velto::test
