// veltoRenderer.exe run as Windows runs it: its exit codes, its real
// top-level window and renderer process, and closing it as a user would.
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "platform/include/internal/cef_types.h"
#include "tests/windows/launched_process.h"
#include "tests/windows/temp_directory.h"
#include "tests/windows/window_text_log.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

constexpr wchar_t kExecutableName[] = L"veltoRenderer.exe";
constexpr wchar_t kWindowName[] = L"veltoRenderer";

std::wstring ExecutablePath() {
  return BuildDirectory() + L"\\" + kExecutableName;
}

std::wstring ImagePath(HANDLE process) {
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!QueryFullProcessImageNameW(process, 0, path, &size))
    return std::wstring();
  return std::wstring(path, size);
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

// A renderer started by process |parent|, opened so that it can be waited
// for and its image read.
std::optional<HANDLE> ChildProcessOf(DWORD parent) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::optional<HANDLE> child;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !child;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != parent)
      continue;
    if (HANDLE process =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                        entry.th32ProcessID))
      child = process;
  }
  CloseHandle(snapshot);
  return child;
}

// Where Windows puts and how large it makes an overlapped window that asks
// for CW_USEDEFAULT, on this desktop.
RECT DefaultWindowRect() {
  const HWND reference = CreateWindowExW(
      0, L"STATIC", L"reference", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
      GetModuleHandleW(nullptr), nullptr);
  RECT rect{};
  GetWindowRect(reference, &rect);
  DestroyWindow(reference);
  return rect;
}

std::string Describe(const RECT& rect) {
  std::ostringstream out;
  out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", "
      << rect.bottom << ")";
  return out.str();
}

// The window's event records: the request as received, without a handle,
// which Windows gives only as it makes the window; then the handle; then
// the close that WM_CLOSE asks for. The executable titles the window with
// the system's SetWindowTextW, which writes no record.
void ExpectWindowRecords(const std::vector<nlohmann::json>& events, HWND hwnd) {
  std::vector<nlohmann::json> records;
  for (const nlohmann::json& event : events) {
    if (event.value("event", "").starts_with("window."))
      records.push_back(event);
  }
  const auto name = [](const nlohmann::json& event) {
    return event.value("event", "");
  };
  ASSERT_THAT(records, testing::ElementsAre(
                           testing::ResultOf(name, "window.create"),
                           testing::ResultOf(name, "window.created"),
                           testing::ResultOf(name, "window.close_request"),
                           testing::ResultOf(name, "window.destroy")))
      << nlohmann::json(records).dump();
  const uint64_t handle = reinterpret_cast<uintptr_t>(hwnd);
  EXPECT_FALSE(records[0].contains("hwnd")) << records[0].dump();
  EXPECT_EQ(records[0]["title"], Utf8(kWindowName));
  EXPECT_EQ(records[0]["parent"], 0);
  EXPECT_EQ(records[0]["x"], CW_USEDEFAULT);
  for (size_t i = 1; i < records.size(); ++i)
    EXPECT_EQ(records[i]["hwnd"], handle) << records[i].dump();
}

struct EntryCase {
  const char* name;
  const wchar_t* arguments;
  DWORD exit_code;
  // Whether the command line gets past the type check into libcef.dll.
  bool reaches_cef;
};

void PrintTo(const EntryCase& entry, std::ostream* out) {
  *out << entry.name;
}

class EntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, ExitsWithTheExpectedCode) {
  const EntryCase& entry = GetParam();
  TempDirectory temp;
  ASSERT_FALSE(temp.path().empty());
  const std::wstring trace = temp.File(L"trace.jsonl");
  std::unique_ptr<LaunchedProcess> process =
      LaunchedProcess::Start(ExecutablePath(), entry.arguments, trace);
  ASSERT_TRUE(process);
  EXPECT_EQ(process->WaitForExit(kExitTimeoutMs), entry.exit_code);

  const std::vector<nlohmann::json> events = ReadTrace(trace);
  if (!entry.reaches_cef) {
    EXPECT_THAT(events, testing::IsEmpty())
        << "libcef.dll was used: " << events.front().dump();
    return;
  }
  const auto it = std::find_if(events.begin(), events.end(), [](auto& e) {
    return e.value("name", "") == "CefExecuteProcess";
  });
  ASSERT_NE(it, events.end());
  EXPECT_EQ((*it)["result"], static_cast<int>(entry.exit_code));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines,
    EntryTest,
    testing::Values(
        EntryCase{"Empty", L"", 0, false},
        EntryCase{"NoTypeSwitchCharacter", L"ABC 123", 0, false},
        EntryCase{"GpuProcess", L"--type=gpu-process --exit-code=7", 7, true},
        EntryCase{"Ppapi", L"--type=ppapi --exit-code=42", 42, true}),
    [](const testing::TestParamInfo<EntryCase>& info) {
      return info.param.name;
    });

class BrowserWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_TRUE(temp_.Write(
        L"titled.html",
        "<!doctype html><html><head><title>Wine &amp; Title \xce\xa9"
        "</title></head><body><p>hello</p></body></html>"));
  }

  std::wstring PageUrl() const { return FileUrl(temp_.File(L"titled.html")); }
  std::wstring TracePath() const { return temp_.File(L"trace.jsonl"); }

  TempDirectory temp_;
};

TEST_F(BrowserWindowTest, ShowsThePageTitleAndEndsOnWmClose) {
  const std::wstring page_title = L"Wine & Title \u03a9";
  WindowTextLog texts(temp_.File(L"texts.jsonl"));
  std::unique_ptr<LaunchedProcess> browser = LaunchedProcess::Start(
      ExecutablePath(), L"--url=" + PageUrl(), TracePath(),
      [&](DWORD thread_id) { return texts.Hook(thread_id); });
  ASSERT_TRUE(browser) << "not started, or its main thread not hooked";

  const std::optional<HWND> hwnd =
      WaitFor<HWND>([&] { return TopLevelWindowOf(browser->pid()); });
  ASSERT_TRUE(hwnd) << "no window";
  // Only the end is waited for: the hook has every text on the way.
  const std::optional<bool> titled =
      WaitFor<bool>([&]() -> std::optional<bool> {
        return WindowText(*hwnd) == page_title ? std::optional<bool>(true)
                                               : std::nullopt;
      });
  ASSERT_TRUE(titled) << "window text: " << Utf8(WindowText(*hwnd));

  // A real top-level window, where and as large as Windows puts one.
  EXPECT_EQ(GetAncestor(*hwnd, GA_PARENT), GetDesktopWindow());
  const LONG style = GetWindowLongW(*hwnd, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW,
            static_cast<LONG>(WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(style & WS_CHILD, 0);
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(*hwnd, &rect));
  const RECT expected = DefaultWindowRect();
  EXPECT_EQ(Describe(rect), Describe(expected));

  // The renderer is this same executable, at the path computed from the
  // browser's own module path.
  const std::optional<HANDLE> renderer =
      WaitFor<HANDLE>([&] { return ChildProcessOf(browser->pid()); });
  ASSERT_TRUE(renderer) << "no renderer process";
  EXPECT_TRUE(SamePath(ImagePath(*renderer), ImagePath(browser->handle())))
      << Utf8(ImagePath(*renderer));
  EXPECT_TRUE(SamePath(ImagePath(*renderer), ExecutablePath()))
      << Utf8(ImagePath(*renderer));
  const std::optional<nlohmann::json> started =
      FindEvent(ReadTrace(TracePath()), "process.start");
  ASSERT_TRUE(started);
  EXPECT_TRUE(SamePath(Wide((*started)["path"]), ExecutablePath()))
      << started->dump();

  ASSERT_TRUE(PostMessageW(*hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(browser->WaitForExit(kExitTimeoutMs), 0u);
  EXPECT_EQ(WaitForSingleObject(*renderer, kExitTimeoutMs), WAIT_OBJECT_0)
      << "the renderer outlived its browser";
  DWORD renderer_code = 1;
  GetExitCodeProcess(*renderer, &renderer_code);
  EXPECT_EQ(renderer_code, 0u);
  CloseHandle(*renderer);
  EXPECT_FALSE(IsWindow(*hwnd));

  // Complete now that the browser has ended.
  EXPECT_THAT(texts.TextsOf(*hwnd),
              testing::ElementsAre(Utf8(kWindowName), Utf8(page_title)));
  ExpectWindowRecords(ReadTrace(TracePath()), *hwnd);
}

// A right click on the real window shows the page menu through the
// executable's handler, one menu per click, at the click's place in the
// client area, and nobody picks from it: whether the button's release comes
// (which the system makes the menu message), the menu message itself, or
// the keyboard's, which has no place. The last close still exits 0.
TEST_F(BrowserWindowTest, RightClickShowsThePageMenu) {
  std::unique_ptr<LaunchedProcess> browser = LaunchedProcess::Start(
      ExecutablePath(), L"--url=" + PageUrl(), TracePath());
  ASSERT_TRUE(browser);
  const std::optional<HWND> hwnd =
      WaitFor<HWND>([&] { return TopLevelWindowOf(browser->pid()); });
  ASSERT_TRUE(hwnd) << "no window";
  // The page is in, so the menu is the page's.
  ASSERT_TRUE(WaitForEvents(TracePath(), "frame.document", 1));

  POINT place = {40, 30};
  POINT on_screen = place;
  ASSERT_TRUE(ClientToScreen(*hwnd, &on_screen));
  struct Click {
    UINT message;
    WPARAM w_param;
    LPARAM l_param;
  };
  const Click clicks[] = {
      {WM_RBUTTONUP, 0, MAKELPARAM(place.x, place.y)},
      {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(*hwnd),
       MAKELPARAM(on_screen.x, on_screen.y)},
      {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(*hwnd), MAKELPARAM(-1, -1)},
  };
  // One at a time, so that each menu is known to be its click's.
  for (size_t i = 0; i < std::size(clicks); ++i) {
    ASSERT_TRUE(PostMessageW(*hwnd, clicks[i].message, clicks[i].w_param,
                             clicks[i].l_param));
    ASSERT_TRUE(WaitForEvents(TracePath(), "context_menu", i + 1))
        << "no menu for click " << i;
  }
  ASSERT_TRUE(PostMessageW(*hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(browser->WaitForExit(kExitTimeoutMs), 0u);

  const std::vector<nlohmann::json> events = ReadTrace(TracePath());
  const std::optional<nlohmann::json> created =
      FindEvent(events, "browser.create");
  ASSERT_TRUE(created);
  const int id = (*created)["browser"];
  const uint64_t handle = reinterpret_cast<uintptr_t>(*hwnd);
  const auto request = [&](int x, int y) {
    return nlohmann::json{{"event", "window.context_menu_request"},
                          {"pid", browser->pid()},
                          {"hwnd", handle},
                          {"x", x},
                          {"y", y}};
  };
  EXPECT_THAT(FilterEvents(events, "window.context_menu_request"),
              testing::ElementsAre(request(place.x, place.y),
                                   request(place.x, place.y), request(0, 0)));
  const nlohmann::json menu = {{"event", "context_menu"},
                               {"pid", browser->pid()},
                               {"browser", id},
                               {"items",
                                {{100, "Back"},
                                 {101, "Forward"},
                                 {131, "Print..."},
                                 {132, "View source"}}},
                               {"shown_by", "platform"},
                               {"chosen", nullptr}};
  EXPECT_THAT(FilterEvents(events, "context_menu"),
              testing::ElementsAre(menu, menu, menu));
}

// chrome://crash faults the renderer for real, so it ends with the
// exception's code, which the browser must report as a crash.
TEST_F(BrowserWindowTest, ReportsTheRendererCrashAsACrash) {
  std::unique_ptr<LaunchedProcess> browser = LaunchedProcess::Start(
      ExecutablePath(), L"--url=chrome://crash", TracePath());
  ASSERT_TRUE(browser);

  const std::optional<nlohmann::json> terminated = WaitFor<nlohmann::json>(
      [&] { return FindEvent(ReadTrace(TracePath()), "renderer.terminated"); });
  ASSERT_TRUE(terminated) << "the renderer did not end";
  EXPECT_EQ((*terminated)["code"],
            static_cast<int32_t>(EXCEPTION_ACCESS_VIOLATION))
      << terminated->dump();
  EXPECT_EQ((*terminated)["status"], static_cast<int>(TS_PROCESS_CRASHED))
      << terminated->dump();

  const std::optional<HWND> hwnd =
      WaitFor<HWND>([&] { return TopLevelWindowOf(browser->pid()); });
  ASSERT_TRUE(hwnd);
  ASSERT_TRUE(PostMessageW(*hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(browser->WaitForExit(kExitTimeoutMs), 0u);
}

TEST_F(BrowserWindowTest, KeepsItsNameWhenTheRendererPathHasNoExecutable) {
  // Under another name the executable finds no veltoRenderer.exe beside
  // itself, so no renderer starts and nothing retitles the window.
  ASSERT_TRUE(CopyFileW(ExecutablePath().c_str(),
                        temp_.File(L"client.exe").c_str(), TRUE));
  ASSERT_TRUE(CopyFileW((BuildDirectory() + L"\\libcef.dll").c_str(),
                        temp_.File(L"libcef.dll").c_str(), TRUE));
  std::unique_ptr<LaunchedProcess> browser = LaunchedProcess::Start(
      temp_.File(L"client.exe"), L"--url=" + PageUrl(), TracePath());
  ASSERT_TRUE(browser);

  const std::optional<nlohmann::json> failed = WaitFor<nlohmann::json>(
      [&] { return FindEvent(ReadTrace(TracePath()), "process.error"); });
  ASSERT_TRUE(failed) << "the renderer did not fail to start";
  EXPECT_TRUE(
      SamePath(Wide((*failed)["path"]), temp_.File(L"veltoRenderer.exe")))
      << failed->dump();

  const std::optional<HWND> hwnd =
      WaitFor<HWND>([&] { return TopLevelWindowOf(browser->pid()); });
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(Utf8(WindowText(*hwnd)), Utf8(kWindowName));
  ASSERT_TRUE(PostMessageW(*hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(browser->WaitForExit(kExitTimeoutMs), 0u);
}

}  // namespace
}  // namespace velto::test
