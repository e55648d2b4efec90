// A browser process inside the test: the real runtime on the test's thread,
// with a sub-process path that starts no renderer.
#ifndef TESTS_UNIT_BROWSER_PROCESS_FIXTURE_H_
#define TESTS_UNIT_BROWSER_PROCESS_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "platform/browser/browser_context.h"
#include "platform/browser/browser_host_impl.h"
#include "platform/win32/window_table.h"
#include "platform/win32/window_table_for_testing.h"

class BrowserProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velto::win32::ResetWindowTableForTesting();
    CefSettings settings;
    CefString(&settings.browser_subprocess_path) =
        "/nonexistent\\veltoRenderer.exe";
    velto::browser::BrowserContext::Initialize(settings, nullptr);
  }

  void TearDown() override { velto::browser::BrowserContext::Shutdown(); }

  static velto::browser::BrowserContext& context() {
    return *velto::browser::BrowserContext::Get();
  }

  // A top-level browser for |client|, announced to it before this returns.
  static CefRefPtr<velto::browser::BrowserHostImpl> OpenBrowser(
      CefRefPtr<CefClient> client) {
    CefWindowInfo window_info;
    window_info.x = window_info.y = 10;
    window_info.width = window_info.height = 100;
    auto browser = context().CreateBrowser(window_info, client, "about:blank",
                                           CefBrowserSettings(), false);
    context().ui_loop().RunUntilIdle();
    return browser;
  }

  // Runs the UI loop until it is quit; false if nothing quit it in time.
  static bool RunUntilQuit(
      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto waiting = std::make_shared<bool>(true);
    auto timed_out = std::make_shared<bool>(false);
    context().ui_loop().PostDelayedTask(
        [waiting, timed_out] {
          if (!*waiting)
            return;
          *timed_out = true;
          context().ui_loop().Quit();
        },
        timeout);
    context().ui_loop().Run();
    *waiting = false;
    return !*timed_out;
  }

  // Whether a quit is pending: a loop run now returns at once.
  static bool QuitPending() {
    return RunUntilQuit(std::chrono::milliseconds(200));
  }
};

#endif  // TESTS_UNIT_BROWSER_PROCESS_FIXTURE_H_
