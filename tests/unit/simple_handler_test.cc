#include "libcef_renderer/simple_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/unit/browser_process_fixture.h"

namespace {

using velto::win32::WindowTable;

// Each accessor either hands out the handler itself with one new reference,
// or an empty reference and no change.
TEST(SimpleHandlerTest, AccessorsHandOutTheHandlerOrNothing) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  ASSERT_TRUE(handler->HasOneRef());

  const std::vector<std::function<CefRefPtr<CefBase>()>> own = {
      [&] { return CefRefPtr<CefBase>(handler->GetContextMenuHandler()); },
      [&] { return CefRefPtr<CefBase>(handler->GetDisplayHandler()); },
      [&] { return CefRefPtr<CefBase>(handler->GetJSDialogHandler()); },
      [&] { return CefRefPtr<CefBase>(handler->GetLifeSpanHandler()); },
      [&] { return CefRefPtr<CefBase>(handler->GetLoadHandler()); },
      [&] { return CefRefPtr<CefBase>(handler->GetRequestHandler()); },
  };
  for (size_t i = 0; i < own.size(); ++i) {
    CefRefPtr<CefBase> result = own[i]();
    ASSERT_TRUE(result) << "accessor " << i;
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(result.get()), handler.get());
    EXPECT_FALSE(handler->HasOneRef()) << "accessor " << i;
    result = nullptr;
    EXPECT_TRUE(handler->HasOneRef()) << "accessor " << i;
  }

  const std::vector<std::function<bool()>> none = {
      [&] { return !handler->GetDialogHandler(); },
      [&] { return !handler->GetDownloadHandler(); },
      [&] { return !handler->GetDragHandler(); },
      [&] { return !handler->GetFindHandler(); },
      [&] { return !handler->GetFocusHandler(); },
      [&] { return !handler->GetGeolocationHandler(); },
      [&] { return !handler->GetKeyboardHandler(); },
      [&] { return !handler->GetRenderHandler(); },
  };
  for (size_t i = 0; i < none.size(); ++i) {
    EXPECT_TRUE(none[i]()) << "accessor " << i;
    EXPECT_TRUE(handler->HasOneRef()) << "accessor " << i;
  }
}

TEST(SimpleHandlerTest, InstanceLivesAsLongAsTheHandler) {
  ASSERT_EQ(SimpleHandler::GetInstance(), nullptr);
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(true));
  EXPECT_EQ(SimpleHandler::GetInstance(), handler.get());
  EXPECT_FALSE(handler->IsLastBrowserClosing());

  // One count whichever interface the reference goes through.
  CefRefPtr<CefRenderProcessHandler> as_renderer = handler.get();
  CefRefPtr<CefClient> as_client = handler.get();
  handler = nullptr;
  as_renderer = nullptr;
  EXPECT_NE(SimpleHandler::GetInstance(), nullptr);
  as_client = nullptr;
  EXPECT_EQ(SimpleHandler::GetInstance(), nullptr);
}

using SimpleHandlerBrowserTest = BrowserProcessTest;

TEST_F(SimpleHandlerBrowserTest, ListsBrowsersAndQuitsWhenTheLastCloses) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());

  // A browser never listed changes nothing while others are open.
  handler->OnBeforeClose(first);  // first leaves: second still open
  EXPECT_FALSE(QuitPending());
  handler->OnBeforeClose(first);  // not listed any more
  EXPECT_FALSE(QuitPending());
  handler->OnBeforeClose(second);
  EXPECT_TRUE(QuitPending());
  // An unknown browser while the list is empty still quits.
  handler->OnBeforeClose(first);
  EXPECT_TRUE(QuitPending());
}

TEST_F(SimpleHandlerBrowserTest, DoCloseMarksOnlyTheLastBrowser) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  EXPECT_FALSE(handler->DoClose(nullptr));  // none listed: unchanged
  EXPECT_FALSE(handler->IsLastBrowserClosing());

  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  EXPECT_FALSE(handler->DoClose(first));  // two listed
  EXPECT_FALSE(handler->IsLastBrowserClosing());

  handler->OnBeforeClose(first);
  EXPECT_FALSE(handler->DoClose(second));
  EXPECT_TRUE(handler->IsLastBrowserClosing());

  // Nothing sets it back, not even a new browser.
  auto third = OpenBrowser(handler.get());
  EXPECT_TRUE(handler->IsLastBrowserClosing());
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, ClosingEveryBrowserEndsTheLoop) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  const HWND first_window = first->GetWindowHandle();

  // Off the UI thread the call only posts itself.
  std::thread([&handler] { handler->CloseBrowsers(true); }).join();
  EXPECT_TRUE(WindowTable::Get().Find(first_window));

  EXPECT_TRUE(RunUntilQuit());
  EXPECT_FALSE(WindowTable::Get().Find(first_window));
  EXPECT_FALSE(WindowTable::Get().Find(second->GetWindowHandle()));
  EXPECT_TRUE(handler->IsLastBrowserClosing());
}

TEST_F(SimpleHandlerBrowserTest, CloseBrowsersWithNoBrowserDoesNothing) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  handler->CloseBrowsers(false);
  EXPECT_FALSE(QuitPending());
}

TEST_F(SimpleHandlerBrowserTest, ResizeMovesEveryWindowToTheOrigin) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  handler->ResizeBrowserWindows({10, 20, 410, 320});  // empty list: no-op

  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  handler->ResizeBrowserWindows({10, 20, 410, 320});
  for (HWND hwnd : {first->GetWindowHandle(), second->GetWindowHandle()}) {
    auto window = WindowTable::Get().Find(hwnd);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->x, 0);
    EXPECT_EQ(window->y, 0);
    EXPECT_EQ(window->width, 400);
    EXPECT_EQ(window->height, 300);
  }
  // Sizes are not clamped.
  handler->ResizeBrowserWindows({50, 50, 40, 30});
  EXPECT_EQ(WindowTable::Get().Find(first->GetWindowHandle())->width, -10);
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, TitleGoesOnTheBrowsersOwnWindow) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());

  handler->OnTitleChange(second, u"\u4f60\u597d page");
  EXPECT_EQ(WindowTable::Get().Find(second->GetWindowHandle())->title,
            u"\u4f60\u597d page");
  EXPECT_EQ(WindowTable::Get().Find(first->GetWindowHandle())->title, u"");

  handler->OnTitleChange(second, "");
  EXPECT_EQ(WindowTable::Get().Find(second->GetWindowHandle())->title, u"");
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, ViewsTitleWithoutABrowserViewIsDropped) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(true));
  auto browser = OpenBrowser(handler.get());
  handler->OnTitleChange(browser, "dropped");
  EXPECT_EQ(WindowTable::Get().Find(browser->GetWindowHandle())->title, u"");
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, DestroyingTheHandlerReleasesItsBrowsers) {
  // A browser with no client, so that only the list ties it to the handler.
  auto browser = OpenBrowser(nullptr);
  browser->DestroyForShutdown();
  context().RemoveBrowser(browser->GetIdentifier());
  ASSERT_TRUE(browser->HasOneRef());

  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  handler->OnAfterCreated(browser);
  EXPECT_FALSE(browser->HasOneRef());
  handler = nullptr;
  EXPECT_TRUE(browser->HasOneRef());
}

}  // namespace
