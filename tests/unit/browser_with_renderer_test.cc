// A browser in this process with the real renderer, on pages of a local
// server: what the browser says of its page (IsLoading, HasDocument) as it
// loads and once its renderer is killed in the middle of a load, and what
// the client hears when a page asks to stay.
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_client.h"
#include "include/cef_jsdialog_handler.h"
#include "platform/browser/browser_context.h"
#include "platform/browser/browser_host_impl.h"
#include "platform/common/trace_log_for_testing.h"
#include "platform/win32/window_table_for_testing.h"
#include "tests/support/http_test_server.h"

namespace {

using velto::browser::BrowserContext;
using velto::test::HttpTestServer;

// Writes down, at each callback, what the browser answers then; the UI loop
// quits where the test wants to act.
class StateClient : public CefClient,
                    public CefDisplayHandler,
                    public CefJSDialogHandler,
                    public CefLoadHandler,
                    public CefRequestHandler {
 public:
  std::vector<std::string> seen;
  // Quits the loop when a callback's line starts so.
  std::string quit_at;

  void Note(CefRefPtr<CefBrowser> browser, const std::string& what) {
    seen.push_back(what + " loading=" + (browser->IsLoading() ? "1" : "0") +
                   " document=" + (browser->HasDocument() ? "1" : "0"));
    if (!quit_at.empty() && what.starts_with(quit_at))
      BrowserContext::Get()->ui_loop().Quit();
  }

  // CefClient methods:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefDisplayHandler methods:
  void OnAddressChange(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> /*frame*/,
                       const CefString& url) override {
    const std::string text = url.ToString();
    Note(browser, "address " + text.substr(text.rfind('/')));
  }

  // CefJSDialogHandler methods: the page stays.
  bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser,
                            const CefString& message_text,
                            bool is_reload,
                            CefRefPtr<CefJSDialogCallback> callback) override {
    Note(browser, "leave? " + message_text.ToString() +
                      (is_reload ? " reload" : " elsewhere"));
    callback->Continue(false, CefString());
    return true;
  }

  // CefLoadHandler methods:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                            bool is_loading,
                            bool /*can_go_back*/,
                            bool /*can_go_forward*/) override {
    Note(browser, std::string("state ") + (is_loading ? "loading" : "idle"));
  }
  void OnLoadStart(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> /*frame*/) override {
    Note(browser, "start");
  }
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> /*frame*/,
                 int /*http_status*/) override {
    Note(browser, "end");
  }

  // CefRequestHandler methods:
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 TerminationStatus /*status*/) override {
    Note(browser, "terminated");
  }

 private:
  IMPLEMENT_REFCOUNTING(StateClient);
};

class BrowserWithRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velto::win32::ResetWindowTableForTesting();
    CefSettings settings;
    CefString(&settings.browser_subprocess_path) = VELTO_RENDERER_PATH;
    BrowserContext::Initialize(settings, nullptr);
  }
  void TearDown() override { BrowserContext::Shutdown(); }

  // Runs the UI loop until the client quits it; false if it did not in
  // time.
  static bool RunUntilQuit() {
    bool timed_out = false;
    bool waiting = true;
    BrowserContext::Get()->ui_loop().PostDelayedTask(
        [&] {
          if (!waiting)
            return;
          timed_out = true;
          BrowserContext::Get()->ui_loop().Quit();
        },
        std::chrono::seconds(60));
    BrowserContext::Get()->ui_loop().Run();
    waiting = false;
    return !timed_out;
  }

  // A browser for |client| on |url|, its creation noted.
  static CefRefPtr<velto::browser::BrowserHostImpl> Open(
      CefRefPtr<StateClient> client,
      const std::string& url) {
    CefWindowInfo window_info;
    window_info.width = window_info.height = 100;
    CefRefPtr<velto::browser::BrowserHostImpl> browser =
        BrowserContext::Get()->CreateBrowser(window_info, client.get(), url,
                                             CefBrowserSettings(), false);
    if (browser)
      client->Note(browser.get(), "created");
    return browser;
  }
};

// The flags follow the main frame: loading from its load's start to its
// end, a document once one is committed (the old one stays while the next
// loads), and neither once the renderer that held them is gone, even in the
// middle of a load that will now never end.
TEST_F(BrowserWithRendererTest, LoadStateFollowsTheMainFrameAndItsRenderer) {
  velto::TraceSinkForTesting trace;
  // Before the browser context ends, so that the held script's wait is cut
  // short first.
  HttpTestServer server;
  server.Route("/ready", HttpTestServer::Text(200, "OK", "<p>ready"));
  server.Route("/held", HttpTestServer::Text(
                            200, "OK", "<script src=\"/held.js\"></script>"));
  server.Route("/held.js",
               HttpTestServer::Slow(std::chrono::minutes(5),
                                    HttpTestServer::Text(200, "OK", "")));
  CefRefPtr<StateClient> client(new StateClient());
  CefRefPtr<velto::browser::BrowserHostImpl> browser =
      Open(client, server.Url("/ready"));
  ASSERT_TRUE(browser);

  client->quit_at = "state idle";
  ASSERT_TRUE(RunUntilQuit());
  browser->GetMainFrame()->LoadURL(server.Url("/held"));
  client->quit_at = "address /held";
  ASSERT_TRUE(RunUntilQuit());

  const std::vector<nlohmann::json> started =
      trace.EventsNamed("process.start");
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(::kill(started[0]["child"].get<int>(), SIGKILL), 0);
  client->quit_at = "terminated";
  ASSERT_TRUE(RunUntilQuit());

  EXPECT_EQ(client->seen, (std::vector<std::string>{
                              "created loading=0 document=0",
                              "state loading loading=1 document=0",
                              "start loading=1 document=0",
                              "address /ready loading=1 document=1",
                              "end loading=1 document=1",
                              "state idle loading=0 document=1",
                              "state loading loading=1 document=1",
                              "start loading=1 document=1",
                              "address /held loading=1 document=1",
                              "terminated loading=0 document=0",
                          }));
  browser->CloseBrowser(true);
}

// The client is told whether a page that asks to stay is leaving for a
// reload or for another page.
TEST_F(BrowserWithRendererTest, TheLeavePageQuestionSaysWhetherItIsAReload) {
  HttpTestServer server;
  server.Route("/stay", HttpTestServer::Text(
                            200, "OK",
                            "<script>window.onbeforeunload = function() "
                            "{ return 'stay?'; };</script>"));
  CefRefPtr<StateClient> client(new StateClient());
  CefRefPtr<velto::browser::BrowserHostImpl> browser =
      Open(client, server.Url("/stay"));
  ASSERT_TRUE(browser);
  client->quit_at = "state idle";
  ASSERT_TRUE(RunUntilQuit());
  client->seen.clear();

  client->quit_at = "leave?";
  browser->GetMainFrame()->LoadURL(server.Url("/elsewhere"));
  ASSERT_TRUE(RunUntilQuit());
  browser->Reload();
  ASSERT_TRUE(RunUntilQuit());
  // Between them, the stay's aborted load.
  std::erase_if(client->seen, [](const std::string& line) {
    return !line.starts_with("leave?");
  });
  EXPECT_EQ(client->seen, (std::vector<std::string>{
                              "leave? stay? elsewhere loading=0 document=1",
                              "leave? stay? reload loading=0 document=1",
                          }));
  browser->CloseBrowser(true);
}

}  // namespace
