/*
 * Checks which handlers the application object hands out, how long its SimpleHandler lives, and
 * what window its first browser gets. The first two tests need no browser and work by taking and
 * dropping references. The window tests go through FirstBrowserWindow, which builds an application
 * on a given parent, calls OnContextInitialized on it and looks up the resulting browser's window
 * in the WindowTable. The records found there are then compared with exact styles, places and
 * sizes.
 */
#include "libcef_renderer/simple_app.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/unit/browser_process_fixture.h"

namespace {

using velto::win32::WindowRecord;
using velto::win32::WindowTable;

TEST(SimpleAppTest, HandsOutItselfAndItsOneHandler) {
  CefRefPtr<SimpleApp> app(new SimpleApp(nullptr));
  SimpleHandler* handler = SimpleHandler::GetInstance();
  ASSERT_NE(handler, nullptr);

  CefRefPtr<CefBrowserProcessHandler> browser_handler =
      app->GetBrowserProcessHandler();
  EXPECT_EQ(dynamic_cast<SimpleApp*>(browser_handler.get()), app.get());
  browser_handler = nullptr;
  // The handler reference had to be dropped first: it points at the application itself and would
  // count as a second one here.
  EXPECT_TRUE(app->HasOneRef());

  // The same handler both times, each time with its own reference.
  CefRefPtr<CefRenderProcessHandler> first = app->GetRenderProcessHandler();
  CefRefPtr<CefRenderProcessHandler> second = app->GetRenderProcessHandler();
  EXPECT_EQ(dynamic_cast<SimpleHandler*>(first.get()), handler);
  EXPECT_EQ(first.get(), second.get());
  first = nullptr;
  // The application holds one reference and second still holds another; dropping second brings the
  // count back to one.
  EXPECT_FALSE(handler->HasOneRef());
  second = nullptr;
  EXPECT_TRUE(handler->HasOneRef());

  EXPECT_FALSE(app->GetResourceBundleHandler());
  CefRefPtr<CefBrowserProcessHandler> self = app.get();
  EXPECT_FALSE(self->GetPrintHandler());
}

TEST(SimpleAppTest, LastReferenceTakesTheHandlerAlong) {
  CefRefPtr<SimpleApp> app(new SimpleApp(nullptr));
  ASSERT_NE(SimpleHandler::GetInstance(), nullptr);
  app = nullptr;
  EXPECT_EQ(SimpleHandler::GetInstance(), nullptr);

  // A handler someone else still holds outlives the application object.
  app = new SimpleApp(nullptr);
  CefRefPtr<CefRenderProcessHandler> held = app->GetRenderProcessHandler();
  app = nullptr;
  EXPECT_NE(SimpleHandler::GetInstance(), nullptr);
  held = nullptr;
  EXPECT_EQ(SimpleHandler::GetInstance(), nullptr);
}

class SimpleAppWindowTest : public BrowserProcessTest {
 protected:
  // The window the first browser gets when the context is ready.
  static std::optional<WindowRecord> FirstBrowserWindow(HWND parent) {
    CefRefPtr<SimpleApp> app(new SimpleApp(parent));
    app->OnContextInitialized();
    auto browsers = context().Browsers();
    // Without this check, back() would be called on an empty list when no browser was made.
    if (browsers.empty())
      return std::nullopt;
    // The record is returned by value, and the browser stays in the context after app goes, so
    // callers can still ask Browsers() about it.
    return WindowTable::Get().Find(browsers.back()->GetWindowHandle());
  }
};

TEST_F(SimpleAppWindowTest, TopLevelWindowWithoutAParent) {
  auto window = FirstBrowserWindow(nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->style, 0x16cf0000u);
  EXPECT_EQ(window->ex_style, 0u);
  EXPECT_EQ(window->parent, nullptr);
  EXPECT_EQ(window->title, u"veltoRenderer");
  // The default place and size were chosen by the window system.
  EXPECT_GT(window->width, 0);
  EXPECT_GT(window->height, 0);
  EXPECT_EQ(context().Browsers().back()->GetMainFrame()->GetURL().ToString(),
            "about:blank");
}

TEST_F(SimpleAppWindowTest, ChildWindowTakesTheParentsOuterSize) {
  velto::win32::WindowParams parent_params;
  parent_params.style = WS_OVERLAPPEDWINDOW;
  parent_params.x = 100;
  parent_params.y = 50;
  parent_params.width = 800;
  parent_params.height = 600;
  const HWND parent = WindowTable::Get().Create(parent_params);
  RECT rect = {};
  ASSERT_TRUE(GetWindowRect(parent, &rect));
  // 100 + 800 = 900 and 50 + 600 = 650, so the rectangle is the outer one the child is later
  // measured against.
  ASSERT_EQ(rect.right, 900);
  ASSERT_EQ(rect.bottom, 650);

  auto window = FirstBrowserWindow(parent);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->style, 0x56010000u);
  EXPECT_EQ(window->parent, parent);
  // A child's place is relative to its parent, so it is 0, 0 and not the parent's 100, 50.
  EXPECT_EQ(window->x, 0);
  EXPECT_EQ(window->y, 0);
  EXPECT_EQ(window->width, 800);
  EXPECT_EQ(window->height, 600);
  EXPECT_EQ(window->title, u"");
}

TEST_F(SimpleAppWindowTest, ParentThatIsNoWindowGetsNoBrowser) {
  // An empty result could also mean a browser whose window is not in the table; the next check
  // rules that out.
  EXPECT_FALSE(FirstBrowserWindow(reinterpret_cast<HWND>(0x7f7f0)));
  EXPECT_TRUE(context().Browsers().empty());
}

}  // namespace
