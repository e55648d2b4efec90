// Start-up of veltoRenderer: which command lines it admits, the sub-process
// role, and the browser role from first call to clean shutdown.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/renderer_test.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

// ApiNames() yields API calls by name, so the checks compare these strings as they are and one
// misspelt letter fails a test.
constexpr char kSetUnhandledExceptionFilter[] = "SetUnhandledExceptionFilter";
constexpr char kCefEnableHighDPISupport[] = "CefEnableHighDPISupport";
constexpr char kCefInitialize[] = "CefInitialize";
constexpr char kCefRefreshWebPlugins[] = "CefRefreshWebPlugins";
constexpr char kCefExecuteProcess[] = "CefExecuteProcess";
constexpr char kCefRunMessageLoop[] = "CefRunMessageLoop";
constexpr char kCefQuitMessageLoop[] = "CefQuitMessageLoop";
constexpr char kCefShutdown[] = "CefShutdown";

// The list serves two purposes: OnlyNames() filters a trace down to these calls, and the browser
// test expects a whole run to equal the list itself. The order therefore matters: CefInitialize
// stands before CefExecuteProcess because that is the sequence the tests require.
const std::vector<std::string> kLifecycleApis = {kSetUnhandledExceptionFilter,
                                                 kCefEnableHighDPISupport,
                                                 kCefInitialize,
                                                 kCefRefreshWebPlugins,
                                                 kCefExecuteProcess,
                                                 kCefRunMessageLoop,
                                                 kCefQuitMessageLoop,
                                                 kCefShutdown};

// WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE.
constexpr int64_t kWindowStyle = 0x16cf0000;
// CW_USEDEFAULT is 0x80000000 as a signed 32-bit int, hence the negative number. It is kept in 64
// bits because the tests read the geometry fields from JSON as int64_t.
constexpr int64_t kCwUseDefault = -2147483648LL;

// Only the directory of |exe| is used, and it is joined with a backslash although the rest keeps
// its slashes: "/tmp/a/veltoRenderer" gives "/tmp/a\veltoRenderer.exe". The setting is compared
// with exactly this mixed form.
std::string WindowsSubprocessPath(const std::filesystem::path& exe) {
  return exe.parent_path().string() + "\\veltoRenderer.exe";
}

// The browser has its window and a renderer process that is running our
// code (it has logged from its own pid).
bool BrowserStarted(const Events& events, int pid) {
  // The browser test takes the window, the process start and the renderer pids from the one
  // snapshot accepted here. Without one of these conditions it could go on before that event is in
  // the trace.
  return !Filter(events, "window.create", pid).empty() &&
         !Filter(events, "process.start", pid).empty() &&
         !OtherPids(events, pid).empty();
}

class EntryTest : public RendererTest {};

// Refused command lines end before the platform is touched.
struct RefusedCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold just
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedCommandLineTest
    : public RendererTest,
      public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandLineTest, ExitsZeroWithoutCallingThePlatform) {
  ChildProcess* process = Start(GetParam().args);
  ASSERT_NE(process, nullptr);
  // Wait() gives nullopt on timeout, which is not equal to 0, so a program that hangs fails here
  // as well as one that exits with another code.
  EXPECT_EQ(process->Wait(kTimeout), 0) << process->Describe();
  const Events events = trace().Read();
  // The filter names no pid, so a call logged by some other process would fail the test too.
  EXPECT_TRUE(Filter(events, "api").empty()) << Dump(events);
}

INSTANTIATE_TEST_SUITE_P(
    EntryTest,
    RefusedCommandLineTest,
    ::testing::Values(
        RefusedCase{"Empty", {}},
        RefusedCase{"NoAdmittedCharacter", {"ABC", "123"}},
        // The characters are matched as they are: upper case is not lower.
        RefusedCase{"UpperCaseTypeSwitch", {"TYPE:RENDERER"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sub-processes with nothing to stand in for: CefExecuteProcess hands back
// an exit code, which the process exits with, and no loop is ever run.
struct SubprocessCase {
  const char* name;
  std::vector<std::string> args;
  // Expected twice: as the exit status of the process and as the result logged for
  // CefExecuteProcess.
  int exit_code;
};

void PrintTo(const SubprocessCase& c, std::ostream* os) {
  *os << c.name;
}

class SubprocessTest : public RendererTest,
                       public ::testing::WithParamInterface<SubprocessCase> {};

// Ties the exit status to the logged result of CefExecuteProcess, and shows by what is absent from
// the trace that the process went no further.
TEST_P(SubprocessTest, ExitsWithTheCodeCefExecuteProcessReturned) {
  const SubprocessCase& c = GetParam();
  ChildProcess* process = Start(c.args);
  ASSERT_NE(process, nullptr);
  // An assertion rather than an expectation: the checks below rely on missing events, which means
  // something only once the process has ended.
  ASSERT_EQ(process->Wait(kTimeout), c.exit_code) << process->Describe();

  const Events events = trace().Read();
  const int pid = process->pid();
  // The comparison is exact, so a CefRunMessageLoop or CefShutdown after these five calls would
  // fail it.
  EXPECT_EQ(OnlyNames(ApiNames(events, pid), kLifecycleApis),
            (std::vector<std::string>{
                kSetUnhandledExceptionFilter, kCefEnableHighDPISupport,
                kCefInitialize, kCefRefreshWebPlugins, kCefExecuteProcess}))
      << Dump(events);
  const std::optional<json> execute = FindApi(events, pid, kCefExecuteProcess);
  ASSERT_TRUE(execute) << Dump(events);
  // The fallback of -1000 is no case's exit code. With 0 as fallback, a missing result would pass
  // for "Ppapi" and "Utility".
  EXPECT_EQ(execute->value("result", -1000), c.exit_code) << *execute;
  EXPECT_TRUE(Filter(events, "window.create").empty()) << Dump(events);
  EXPECT_TRUE(Filter(events, "process.start").empty()) << Dump(events);
}

// The 7 shows that the code is passed through; cases that expect 0 could not tell it from a fixed
// exit code.
INSTANTIATE_TEST_SUITE_P(
    EntryTest,
    SubprocessTest,
    ::testing::Values(
        SubprocessCase{"GpuWithExitCode",
                       {"--type=gpu-process", "--exit-code=7"},
                       7},
        SubprocessCase{"Ppapi", {"--type=ppapi"}, 0},
        // Not one of the three types, but its characters are admitted.
        SubprocessCase{"Utility", {"--type=utility"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Works on two snapshots of the trace: one taken while the browser runs, for its start-up calls,
// settings and window, and one read after it has ended, for what shutdown must leave behind.
TEST_F(EntryTest, BrowserRunsFromStartToCleanShutdown) {
  const std::filesystem::path exe = RendererPath();
  ChildProcess* browser = Start({"--url=about:blank"});
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  Events events =
      WaitForEvents([&](const Events& e) { return BrowserStarted(e, pid); },
                    browser, "the window and the renderer process");
  // WaitForEvents() returns a value, so a failure it records does not end this test by itself.
  // Stop here rather than check an incomplete trace.
  ASSERT_FALSE(HasFailure());

  // While it runs.
  EXPECT_EQ(OnlyNames(ApiNames(events, pid), kLifecycleApis),
            (std::vector<std::string>{kSetUnhandledExceptionFilter,
                                      kCefEnableHighDPISupport, kCefInitialize,
                                      kCefRefreshWebPlugins, kCefExecuteProcess,
                                      kCefRunMessageLoop}))
      << Dump(events);

  const std::optional<json> initialize = FindApi(events, pid, kCefInitialize);
  ASSERT_TRUE(initialize) << Dump(events);
  const json settings = initialize->value("settings", json::object());
  // The fallbacks in these checks are chosen to differ from the expected value (false where true
  // is wanted, and the reverse), so a field missing from the log fails instead of passing
  // unnoticed.
  EXPECT_EQ(settings.value("no_sandbox", false), true) << settings;
  EXPECT_EQ(settings.value("single_process", true), false) << settings;
  EXPECT_EQ(settings.value("browser_subprocess_path", ""),
            WindowsSubprocessPath(exe))
      << settings;

  const std::optional<json> execute = FindApi(events, pid, kCefExecuteProcess);
  ASSERT_TRUE(execute);
  // CefExecuteProcess returns -1 in the browser process, which tells it to carry on; the
  // sub-process cases above get a code of 0 or more and exit with it.
  EXPECT_EQ(execute->value("result", 0), -1) << *execute;

  const Events windows = Filter(events, "window.create", pid);
  ASSERT_EQ(windows.size(), 1u) << Dump(events);
  const json& window = windows[0];
  EXPECT_EQ(window.value("style", int64_t{0}), kWindowStyle) << window;
  // Zero is the expected value here, so the fallback is -1.
  EXPECT_EQ(window.value("ex_style", int64_t{-1}), 0) << window;
  EXPECT_EQ(window.value("parent", int64_t{-1}), 0) << window;
  EXPECT_EQ(window.value("title", ""), "veltoRenderer") << window;
  for (const char* field : {"x", "y", "width", "height"})
    EXPECT_EQ(window.value(field, int64_t{0}), kCwUseDefault) << field;

  const Events browsers = Filter(events, "browser.create", pid);
  ASSERT_EQ(browsers.size(), 1u) << Dump(events);
  EXPECT_EQ(browsers[0].value("url", ""), "about:blank");

  const Events starts = Filter(events, "process.start", pid);
  ASSERT_EQ(starts.size(), 1u) << Dump(events);
  EXPECT_EQ(starts[0].value("type", ""), "renderer");
  // "<dir>\\veltoRenderer.exe" is this very file.
  EXPECT_EQ(starts[0].value("path", ""), exe.string());

  // Taken before the window is closed, because |events| is replaced afterwards and these pids are
  // needed to check that the processes are gone.
  const std::vector<int> renderer_pids = OtherPids(events, pid);

  // Closing the window ends the browser, and the browser its renderer.
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  // Read again only after the exit, so that the shutdown events are included. |window| still
  // refers into |windows|, a separate container that this assignment leaves alone.
  events = trace().Read();

  // Now the whole list must match: CefQuitMessageLoop and CefShutdown have joined the six calls
  // seen earlier, in that order.
  EXPECT_EQ(OnlyNames(ApiNames(events, pid), kLifecycleApis), kLifecycleApis)
      << Dump(events);

  // The handle from the first snapshot links the creation of the window to its end. Other windows
  // may be destroyed as well, so one match among the events is enough.
  const int64_t hwnd = window.value("hwnd", int64_t{0});
  const Events destroyed = Filter(events, "window.destroy", pid);
  EXPECT_TRUE(std::any_of(
      destroyed.begin(), destroyed.end(),
      [&](const json& e) { return e.value("hwnd", int64_t{0}) == hwnd; }))
      << "no window.destroy for hwnd " << hwnd << "\n"
      << Dump(events);

  const Events exits = Filter(events, "process.exit", pid);
  EXPECT_TRUE(std::any_of(exits.begin(), exits.end(), [](const json& e) {
    return e.value("type", "") == "renderer";
  })) << Dump(events);

  // The exit events are what the trace says; this asks about the processes themselves.
  for (int renderer_pid : renderer_pids)
    EXPECT_FALSE(IsProcessAlive(renderer_pid)) << "renderer " << renderer_pid;
}

// Windows hands out module paths past MAX_PATH; the renderer must still be
// started from the right place.
TEST_F(EntryTest, StartsItsRendererFromAPathLongerThanMaxPath) {
  // Each round adds 61 characters, a separator and 60 letters, until the path exceeds 300. A start
  // of 50 grows to 111, 172, 233, 294 and then 355, well past the 260 of MAX_PATH, while each
  // added name stays short enough for the file system.
  std::filesystem::path dir = temp_dir() / "long";
  while (dir.string().size() <= 300)
    dir /= std::string(60, 'd');
  std::filesystem::create_directories(dir);
  const std::filesystem::path exe = dir / "veltoRenderer";
  std::filesystem::copy_file(RendererPath(), exe);
  // With perm_options::add the bits already set are kept, and the owner is sure to be able to
  // execute the copy.
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);

  // The second argument runs the copy instead of the usual binary, so the paths checked below must
  // be those of the long directory.
  ChildProcess* browser = Start({"--url=about:blank"}, exe);
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  const Events events =
      WaitForEvents([&](const Events& e) { return BrowserStarted(e, pid); },
                    browser, "the window and the renderer process");
  ASSERT_FALSE(HasFailure());

  const std::optional<json> initialize = FindApi(events, pid, kCefInitialize);
  ASSERT_TRUE(initialize) << Dump(events);
  // Compared in full, so a path cut off at MAX_PATH would fail.
  EXPECT_EQ(initialize->value("settings", json::object())
                .value("browser_subprocess_path", ""),
            WindowsSubprocessPath(exe));
  const Events starts = Filter(events, "process.start", pid);
  ASSERT_EQ(starts.size(), 1u) << Dump(events);
  // The setting holds the Windows spelling, but the process start must show the real Linux path of
  // the copy.
  EXPECT_EQ(starts[0].value("path", ""), exe.string());

  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

// The page the browser opens comes from --url, as given, or is blank.
struct UrlCase {
  const char* name;
  std::vector<std::string> args;
  // What browser.create must report, which need not appear in |args|.
  const char* url;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << c.name;
}

class StartUrlTest : public RendererTest,
                     public ::testing::WithParamInterface<UrlCase> {};

// Waits for browser.create alone, not for a loaded page, so the file URL need not lead to a file.
TEST_P(StartUrlTest, OpensTheUrlOfTheCommandLine) {
  const UrlCase& c = GetParam();
  ChildProcess* browser = Start(c.args);
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  const Events events = WaitForEvents(
      [&](const Events& e) {
        return !Filter(e, "browser.create", pid).empty();
      },
      browser, "browser.create");
  ASSERT_FALSE(HasFailure());

  const Events browsers = Filter(events, "browser.create", pid);
  ASSERT_EQ(browsers.size(), 1u) << Dump(events);
  EXPECT_EQ(browsers[0].value("url", ""), c.url);

  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

// "--urls=" begins like "--url" but is another switch, so its value must not be taken for the
// start page.
INSTANTIATE_TEST_SUITE_P(
    EntryTest,
    StartUrlTest,
    ::testing::Values(
        UrlCase{"FileUrl", {"--url=file:///x/y.html"}, "file:///x/y.html"},
        UrlCase{"OtherSwitchOnly", {"--disable-gpu"}, "about:blank"},
        UrlCase{"SwitchNamedLikeUrl",
                {"--urls=file:///x/y.html"},
                "about:blank"},
        // One admitted character is enough to run the browser.
        UrlCase{"SingleAdmittedCharacter", {"X=Y"}, "about:blank"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::e2e
