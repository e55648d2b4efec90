// A user closing a browser's window (WM_CLOSE on Windows) closes the browser
// by its own rules, as CloseBrowser(false) does.
#include <windows.h>

#include "browser_process_fixture.h"
#include "gtest/gtest.h"
#include "include/cef_life_span_handler.h"
#include "libcef_renderer/simple_handler.h"

namespace {

using velto::win32::WindowTable;

// Keeps its window when asked to close, as a client that closes it later.
class KeepingClient : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  // Returning true tells CEF that the client handles the close itself, so the browser and its
  // window stay until something closes them later.
  bool DoClose(CefRefPtr<CefBrowser> /*browser*/) override {
    ++do_close_calls;
    return true;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) override {
    ++before_close_calls;
  }

  int do_close_calls = 0;
  int before_close_calls = 0;

 private:
  IMPLEMENT_REFCOUNTING(KeepingClient);
};

using WindowCloseTest = BrowserProcessTest;

TEST_F(WindowCloseTest, ClosesTheBrowserAndEndsTheLoopAfterTheLastOne) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  // The handle is read while the browser is open, because the checks below look it up after its
  // window has gone.
  const HWND first_window = first->GetWindowHandle();

  ASSERT_TRUE(WindowTable::Get().RequestClose(first_window));
  EXPECT_FALSE(QuitPending());  // the other browser is still open
  EXPECT_FALSE(WindowTable::Get().Find(first_window));
  EXPECT_TRUE(WindowTable::Get().Find(second->GetWindowHandle()));

  // This is the last browser, so its close must also end the message loop, which the first close
  // had to leave running.
  ASSERT_TRUE(WindowTable::Get().RequestClose(second->GetWindowHandle()));
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_EQ(WindowTable::Get().size(), 0u);
}

TEST_F(WindowCloseTest, TheClientMayKeepTheWindow) {
  CefRefPtr<KeepingClient> client(new KeepingClient());
  auto browser = OpenBrowser(client.get());
  const HWND window = browser->GetWindowHandle();

  ASSERT_TRUE(WindowTable::Get().RequestClose(window));
  // Draining the loop first lets any close work posted as a task run before the counters are read;
  // otherwise a late OnBeforeClose could go unseen.
  context().ui_loop().RunUntilIdle();
  EXPECT_EQ(client->do_close_calls, 1);
  EXPECT_EQ(client->before_close_calls, 0);
  EXPECT_TRUE(WindowTable::Get().Find(window));
  // The refused close left the browser open, so the test ends it here by force.
  browser->CloseBrowser(true);
}

TEST_F(WindowCloseTest, AWindowThatIsNotThereIsNotAsked) {
  CefRefPtr<KeepingClient> client(new KeepingClient());
  auto browser = OpenBrowser(client.get());
  const HWND window = browser->GetWindowHandle();
  // Destroying the window through the table leaves the browser object with a handle that no longer
  // names a window, and the client must not hear of the later request.
  WindowTable::Get().Destroy(window);

  EXPECT_FALSE(WindowTable::Get().RequestClose(window));
  context().ui_loop().RunUntilIdle();
  EXPECT_EQ(client->do_close_calls, 0);
}

}  // namespace
