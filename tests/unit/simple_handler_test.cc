/*
 * Tests SimpleHandler's accessors, its single instance, its list of browsers and the way titles
 * reach windows. OpenBrowser, from the shared fixture, creates browsers with the handler as their
 * client, which puts them on the handler's list; tests then call the handler's callbacks and read
 * the outcome from the WindowTable or from QuitPending. For the Views mode, FakeWindow and
 * FakeBrowserView stand in for real views, and ScopedBrowserView ties one to a browser for a
 * limited time. Tests that leave browsers open end with CloseBrowsers(true).
 */
#include "libcef_renderer/simple_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/views/cef_browser_view.h"
#include "include/views/cef_window.h"
#include "platform/browser/browser_view_for_testing.h"
#include "tests/unit/browser_process_fixture.h"

namespace {

using velto::win32::WindowTable;

// A Views window that keeps every title it is given.
class FakeWindow : public CefWindow {
 public:
  FakeWindow() = default;

  // Returns a reference into the window, so it must not be kept beyond the window's life.
  const std::vector<std::u16string>& titles() const { return titles_; }

  // CefView methods:
  CefRefPtr<CefBrowserView> AsBrowserView() override { return nullptr; }
  CefRefPtr<CefPanel> AsPanel() override { return this; }
  bool IsValid() override { return true; }
  bool IsAttached() override { return false; }
  int GetID() override { return 0; }
  CefRefPtr<CefWindow> GetWindow() override { return this; }

  // CefPanel methods:
  CefRefPtr<CefWindow> AsWindow() override { return this; }
  size_t GetChildViewCount() override { return 1; }

  // CefWindow methods:
  void Show() override {}
  void Hide() override {}
  void Close() override {}
  bool IsClosed() override { return false; }
  void SetTitle(const CefString& title) override {
    // Kept as UTF-16, so a test can compare surrogate pairs unit by unit with what it sent.
    titles_.push_back(title.ToString16());
  }
  CefString GetTitle() override {
    // back() needs a non-empty list, so a window that was given no title yet reports an empty one.
    return titles_.empty() ? CefString() : CefString(titles_.back());
  }
  HWND GetWindowHandle() override { return nullptr; }

 private:
  std::vector<std::u16string> titles_;

  IMPLEMENT_REFCOUNTING(FakeWindow);
  DISALLOW_COPY_AND_ASSIGN(FakeWindow);
};

// A browser's view in |window|, or in none when it is empty.
class FakeBrowserView : public CefBrowserView {
 public:
  FakeBrowserView(CefRefPtr<CefBrowser> browser, CefRefPtr<CefWindow> window)
      : browser_(std::move(browser)), window_(std::move(window)) {}

  // CefView methods:
  CefRefPtr<CefBrowserView> AsBrowserView() override { return this; }
  CefRefPtr<CefPanel> AsPanel() override { return nullptr; }
  bool IsValid() override { return true; }
  // Follows window_, so a view made with a null window reports itself as detached and GetWindow
  // returns null.
  bool IsAttached() override { return window_ != nullptr; }
  int GetID() override { return 0; }
  CefRefPtr<CefWindow> GetWindow() override { return window_; }

  // CefBrowserView methods:
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }

 private:
  // The view holds its own reference to the browser, which adds to the browser's count for as long
  // as the view exists.
  const CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefWindow> window_;

  IMPLEMENT_REFCOUNTING(FakeBrowserView);
  DISALLOW_COPY_AND_ASSIGN(FakeBrowserView);
};

// Gives |browser| a view for the scope, so a failed assertion cannot leave it
// to a later test's browser of the same identifier.
class ScopedBrowserView {
 public:
  ScopedBrowserView(CefRefPtr<CefBrowser> browser, CefRefPtr<CefWindow> window)
      : browser_(browser) {
    // browser is copied, not moved, since it is used twice in this one call and the order in which
    // arguments are evaluated is not fixed. window is used once and can be moved.
    velto::browser::RegisterBrowserViewForTesting(
        browser, CefRefPtr<CefBrowserView>(
                     new FakeBrowserView(browser, std::move(window))));
  }
  // A copy would unregister the same browser a second time, and the first of the two to go would
  // end the registration early.
  ScopedBrowserView(const ScopedBrowserView&) = delete;
  ScopedBrowserView& operator=(const ScopedBrowserView&) = delete;
  ~ScopedBrowserView() {
    velto::browser::UnregisterBrowserViewForTesting(browser_);
  }

 private:
  // Holds the browser so that the destructor still has a valid one to unregister, even if the test
  // has dropped its own reference.
  const CefRefPtr<CefBrowser> browser_;
};

// Each accessor either hands out the handler itself with one new reference,
// or an empty reference and no change.
TEST(SimpleHandlerTest, AccessorsHandOutTheHandlerOrNothing) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  // The starting point for the counts below: if another reference existed already, HasOneRef could
  // not show that an accessor's reference was given back.
  ASSERT_TRUE(handler->HasOneRef());

  // The accessors return different interface types. Converting each result to CefBase lets one
  // loop handle them, and the dynamic_cast there finds the way back to the handler.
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
    // The reference has to go before the count is read, or result itself would keep it above one.
    result = nullptr;
    EXPECT_TRUE(handler->HasOneRef()) << "accessor " << i;
  }

  // Each lambda returns a bool, so the temporary reference an accessor returns is gone before the
  // loop checks the count.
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
  // Fails early if a handler from an earlier test is still alive, since the checks below would
  // then say nothing about this one.
  ASSERT_EQ(SimpleHandler::GetInstance(), nullptr);
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(true));
  EXPECT_EQ(SimpleHandler::GetInstance(), handler.get());
  EXPECT_FALSE(handler->IsLastBrowserClosing());

  // One count whichever interface the reference goes through.
  CefRefPtr<CefRenderProcessHandler> as_renderer = handler.get();
  CefRefPtr<CefClient> as_client = handler.get();
  // Three references exist here. After this line and the next, as_client alone must keep the
  // instance alive.
  handler = nullptr;
  as_renderer = nullptr;
  EXPECT_NE(SimpleHandler::GetInstance(), nullptr);
  as_client = nullptr;
  EXPECT_EQ(SimpleHandler::GetInstance(), nullptr);
}

using SimpleHandlerBrowserTest = BrowserProcessTest;

TEST_F(SimpleHandlerBrowserTest, ListsBrowsersAndQuitsWhenTheLastCloses) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  // Both browsers end up on the handler's list, first before second.
  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());

  // A browser never listed changes nothing while others are open.
  handler->OnBeforeClose(first);  // first leaves: second still open
  EXPECT_FALSE(QuitPending());
  handler->OnBeforeClose(first);  // not listed any more
  EXPECT_FALSE(QuitPending());
  handler->OnBeforeClose(second);
  // The list is now empty, and that is what asks the loop to quit.
  EXPECT_TRUE(QuitPending());
  // An unknown browser while the list is empty still quits.
  handler->OnBeforeClose(first);
  EXPECT_TRUE(QuitPending());
}

TEST_F(SimpleHandlerBrowserTest, DoCloseMarksOnlyTheLastBrowser) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  // With no browser listed the count is zero, not one, so the closing flag has to stay unset.
  EXPECT_FALSE(handler->DoClose(nullptr));  // none listed: unchanged
  EXPECT_FALSE(handler->IsLastBrowserClosing());

  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  EXPECT_FALSE(handler->DoClose(first));  // two listed
  EXPECT_FALSE(handler->IsLastBrowserClosing());

  handler->OnBeforeClose(first);
  // The return value is the same false as with two browsers listed, which lets the close go on.
  // Only the flag tells the cases apart.
  EXPECT_FALSE(handler->DoClose(second));
  EXPECT_TRUE(handler->IsLastBrowserClosing());

  // Nothing sets it back, not even a new browser.
  auto third = OpenBrowser(handler.get());
  EXPECT_TRUE(handler->IsLastBrowserClosing());
  // OnBeforeClose took first off the list above, so the browsers this call reaches are second and
  // third.
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, ClosingEveryBrowserEndsTheLoop) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  // Saved while the browser is open, because the table is asked about this handle again after the
  // close.
  const HWND first_window = first->GetWindowHandle();

  // Off the UI thread the call only posts itself.
  std::thread([&handler] { handler->CloseBrowsers(true); }).join();
  // The window is still there: the posted close cannot run until this thread runs its loop.
  EXPECT_TRUE(WindowTable::Get().Find(first_window));

  // Runs the posted close. The loop ends by itself once the last browser has left the list, so a
  // true result covers the whole path from CloseBrowsers to the quit.
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_FALSE(WindowTable::Get().Find(first_window));
  EXPECT_FALSE(WindowTable::Get().Find(second->GetWindowHandle()));
  EXPECT_TRUE(handler->IsLastBrowserClosing());
}

TEST_F(SimpleHandlerBrowserTest, CloseBrowsersWithNoBrowserDoesNothing) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  handler->CloseBrowsers(false);
  // The quit comes from a browser closing while it leaves the list empty, not from the list being
  // empty when CloseBrowsers is called.
  EXPECT_FALSE(QuitPending());
}

TEST_F(SimpleHandlerBrowserTest, ResizeMovesEveryWindowToTheOrigin) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  handler->ResizeBrowserWindows({10, 20, 410, 320});  // empty list: no-op

  auto first = OpenBrowser(handler.get());
  auto second = OpenBrowser(handler.get());
  // The rectangle gives left, top, right and bottom. Its size is used, 410 - 10 = 400 by 320 - 20
  // = 300, while its corner at 10, 20 is ignored.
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
  // 40 - 50 = -10: a right edge left of the left edge gives a negative width, which is passed on
  // as it is.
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
  // The first browser's window shows that the title went by the browser passed in and not to the
  // whole list.
  EXPECT_EQ(WindowTable::Get().Find(first->GetWindowHandle())->title, u"");

  handler->OnTitleChange(second, "");
  // An empty title replaces the previous one; it is not skipped as if there were nothing to set.
  EXPECT_EQ(WindowTable::Get().Find(second->GetWindowHandle())->title, u"");
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, ViewsTitleWithoutABrowserViewIsDropped) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(true));
  auto browser = OpenBrowser(handler.get());
  // The handler is in Views mode and no view is registered for this browser. The title must not
  // fall back to the native window, as the next check shows.
  handler->OnTitleChange(browser, "dropped");
  EXPECT_EQ(WindowTable::Get().Find(browser->GetWindowHandle())->title, u"");
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, ViewsTitleGoesOnTheViewsWindowOnly) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(true));
  auto with_view = OpenBrowser(handler.get());
  auto without_view = OpenBrowser(handler.get());
  // Declared outside the scope below, so its titles can still be read after the view has been
  // unregistered.
  CefRefPtr<FakeWindow> window(new FakeWindow());
  {
    ScopedBrowserView view(with_view, window);
    // Each exactly as given: CJK, a pair of surrogates, empty.
    const std::vector<std::u16string> titles = {u"plain", u"\u4f60\u597d page",
                                                u"\U0001F600 smile", u""};
    for (const std::u16string& title : titles)
      handler->OnTitleChange(with_view, title);
    // This browser has no view. Were its title sent to the window anyway, the list compared below
    // would have a fifth entry.
    handler->OnTitleChange(without_view, "elsewhere");
    // Comparing whole lists checks the order and the number of titles as well as their text, the
    // empty last one included.
    EXPECT_EQ(window->titles(), titles);
  }
  // Neither native window took a title.
  for (HWND hwnd :
       {with_view->GetWindowHandle(), without_view->GetWindowHandle()}) {
    EXPECT_EQ(WindowTable::Get().Find(hwnd)->title, u"");
  }

  // Once the view is gone the browser is back to having none.
  handler->OnTitleChange(with_view, "late");
  // Still the four titles from the scope above, so the late one was dropped.
  EXPECT_EQ(window->titles().size(), 4u);
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, NativeTitleIgnoresABrowserView) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  auto browser = OpenBrowser(handler.get());
  CefRefPtr<FakeWindow> window(new FakeWindow());
  // The view is registered although the handler was made with false. It is the handler's mode that
  // decides where a title goes, not whether a view exists.
  ScopedBrowserView view(browser, window);
  handler->OnTitleChange(browser, u"\u4f60\u597d");
  EXPECT_EQ(WindowTable::Get().Find(browser->GetWindowHandle())->title,
            u"\u4f60\u597d");
  EXPECT_TRUE(window->titles().empty());
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, ViewsTitleWithoutAWindowIsDropped) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(true));
  auto browser = OpenBrowser(handler.get());
  // Here a view is found but its GetWindow returns null, a different case from having no view at
  // all.
  ScopedBrowserView view(browser, nullptr);
  handler->OnTitleChange(browser, "dropped");
  EXPECT_EQ(WindowTable::Get().Find(browser->GetWindowHandle())->title, u"");
  handler->CloseBrowsers(true);
}

TEST_F(SimpleHandlerBrowserTest, DestroyingTheHandlerReleasesItsBrowsers) {
  // A browser with no client, so that only the list ties it to the handler.
  auto browser = OpenBrowser(nullptr);
  // This and the removal from the context let go of the other references to the browser. The
  // assertion below confirms that the local variable holds the last one, so later changes in the
  // count come from the handler.
  browser->DestroyForShutdown();
  context().RemoveBrowser(browser->GetIdentifier());
  ASSERT_TRUE(browser->HasOneRef());

  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  // Called by hand, since a browser opened without a client does not report to this handler. It
  // puts the browser on the list, which takes a reference.
  handler->OnAfterCreated(browser);
  EXPECT_FALSE(browser->HasOneRef());
  // Drops the handler's last reference. Its list goes with it and gives the browser's reference
  // back, without OnBeforeClose having been called.
  handler = nullptr;
  EXPECT_TRUE(browser->HasOneRef());
}

}  // namespace
