// velto-host.exe run as a program that drives it runs it: its switches and
// the errors it ends with, its commands from a file or as they arrive on a
// pipe, and the page it opens with veltoRenderer.exe from its own directory.
#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/windows/host_process.h"
#include "tests/windows/temp_directory.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kPage[] =
    "<!doctype html><html><head><title>First</title></head><body></body>"
    "</html>";
constexpr char kSecondPage[] =
    "<!doctype html><html><head><title>Second</title></head><body></body>"
    "</html>";
constexpr char kClose[] = "{\"cmd\":\"close\"}\n";
// Keeps its renderer busy for ever once it has sent its call.
constexpr char kBusyPage[] =
    "<!doctype html><script>getToken('busy'); for (;;) {}</script>";

std::wstring HostPath() {
  return BuildDirectory() + L"\\velto-host.exe";
}

// Every "{dir}" in |text| made |directory|.
std::wstring InDirectory(std::wstring text, const std::wstring& directory) {
  const std::wstring placeholder = L"{dir}";
  for (size_t at; (at = text.find(placeholder)) != std::wstring::npos;)
    text.replace(at, placeholder.size(), directory);
  return text;
}

std::vector<std::string> Urls(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> urls;
  for (const nlohmann::json& event : events)
    urls.push_back(event.value("url", ""));
  return urls;
}

class HostToolTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_TRUE(temp_.Write(L"page.html", kPage));
    ASSERT_TRUE(temp_.Write(L"second.html", kSecondPage));
    ASSERT_TRUE(temp_.Write(L"busy.html", kBusyPage));
  }

  // How velto-host's line about the first renderer in the log begins.
  std::string FirstRendererLine() const {
    const std::optional<nlohmann::json> started =
        FindEvent(ReadTrace(TracePath()), "process.start");
    return started ? "velto-host: renderer " +
                         std::to_string((*started)["child"].get<int>()) + " "
                   : "no renderer started";
  }

  std::wstring Page() const { return temp_.File(L"page.html"); }
  std::wstring TracePath() const { return temp_.File(L"trace.jsonl"); }
  // The page as a path, and the event log.
  std::wstring Arguments() const {
    return L"--url=" + Page() + L" --trace=" + TracePath();
  }

  TempDirectory temp_;
};

struct BadInputCase {
  const char* name;
  // "{dir}" stands for the test's directory, which holds page.html.
  const wchar_t* arguments;
  // What standard error holds, "{dir}" as above.
  const wchar_t* error;
};

// Exit 2 and one line on standard error, before any browser starts. One
// test over the table: each Wine test program start costs seconds.
TEST_F(HostToolTest, BadInputExitsTwoWithOneLine) {
  ASSERT_TRUE(
      temp_.Write(L"bad.txt", std::string(kClose) + "{\"cmd\":\"fly\"}\n"));
  const BadInputCase cases[] = {
      {"UnknownSwitch", L"--url={dir}\\page.html --bogus",
       L"velto-host: unknown switch --bogus (see --help)"},
      {"NoUrl", L"", L"velto-host: --url=URL is required (see --help)"},
      {"NoSuchPage", L"--url={dir}\\none.html",
       L"velto-host: --url: no such file: {dir}\\none.html"},
      {"BadTimeout", L"--url={dir}\\page.html --timeout=0",
       L"velto-host: --timeout must be a whole number of seconds from 1 to "
       L"1000000000, not \"0\""},
      {"NoSuchCommandsFile",
       L"--url={dir}\\page.html --commands={dir}\\none.txt",
       L"velto-host: --commands: no such file: {dir}\\none.txt"},
      // Its first line would close the browser: none is made at all.
      {"BadCommandsFile", L"--url={dir}\\page.html --commands={dir}\\bad.txt",
       L"velto-host: {dir}\\bad.txt line 2: unknown command \"fly\""},
  };
  for (const BadInputCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    DeleteFileW(TracePath().c_str());
    const HostRun run = RunHost(
        InDirectory(bad.arguments, temp_.path()) + L" --trace=" + TracePath(),
        kClose);
    EXPECT_EQ(run.exit_code, 2u);
    EXPECT_THAT(run.output, IsEmpty());
    EXPECT_THAT(run.error,
                ElementsAre(Utf8(InDirectory(bad.error, temp_.path()))));
    EXPECT_FALSE(FindEvent(ReadTrace(TracePath()), "browser.create"));
  }
}

TEST_F(HostToolTest, HelpPrintsTheUsageWithPlainNewlines) {
  const HostRun run = RunHost(L"--help", "");
  EXPECT_EQ(run.exit_code, 0u);
  ASSERT_FALSE(run.output.empty());
  EXPECT_EQ(run.output[0],
            "Usage: velto-host --url=URL [--timeout=SECONDS] [--trace=FILE]");
  for (const std::string& line : run.output)
    EXPECT_FALSE(line.ends_with("\r")) << line;
  EXPECT_THAT(run.error, IsEmpty());
}

// Standard input redirected from a file is checked whole first, as
// --commands=FILE is.
TEST_F(HostToolTest, ChecksAFileOnStandardInputBeforeStarting) {
  ASSERT_TRUE(temp_.Write(L"bad.txt", std::string(kClose) + "bad\n"));
  std::unique_ptr<HostProcess> host =
      HostProcess::Start(HostPath(), Arguments(), temp_.File(L"bad.txt"));
  ASSERT_TRUE(host);
  EXPECT_EQ(host->WaitForExit(kExitTimeoutMs), 2u);
  EXPECT_THAT(host->ErrorLines(),
              ElementsAre("velto-host: stdin line 2: not JSON: bad"));
  EXPECT_FALSE(FindEvent(ReadTrace(TracePath()), "browser.create"));
}

// The page given as a path opens as its file: URL, in veltoRenderer.exe
// from velto-host.exe's own directory; "close" ends the run with 0.
TEST_F(HostToolTest, OpensAFilePageAndClosesIt) {
  const HostRun run = RunHost(Arguments(), kClose);
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_THAT(run.output, IsEmpty());
  EXPECT_THAT(run.error, IsEmpty());

  const std::vector<nlohmann::json> events = ReadTrace(TracePath());
  EXPECT_THAT(Urls(FilterEvents(events, "navigation")),
              ElementsAre(Utf8(FileUrl(Page()))));
  const std::optional<nlohmann::json> started =
      FindEvent(events, "process.start");
  ASSERT_TRUE(started);
  EXPECT_TRUE(SamePath(Wide((*started)["path"]),
                       BuildDirectory() + L"\\veltoRenderer.exe"))
      << started->dump();
  EXPECT_TRUE(FindEvent(events, "browser.close"));
}

TEST_F(HostToolTest, LooksForTheRendererInItsOwnDirectory) {
  ASSERT_TRUE(CopyFileW(HostPath().c_str(),
                        temp_.File(L"velto-host.exe").c_str(), TRUE));
  ASSERT_TRUE(CopyFileW((BuildDirectory() + L"\\libcef.dll").c_str(),
                        temp_.File(L"libcef.dll").c_str(), TRUE));
  std::unique_ptr<HostProcess> host = HostProcess::Start(
      temp_.File(L"velto-host.exe"), L"--url=" + Page(), std::wstring());
  ASSERT_TRUE(host);
  host->CloseInput();
  EXPECT_EQ(host->WaitForExit(kExitTimeoutMs), 2u);
  EXPECT_THAT(host->ErrorLines(),
              ElementsAre("velto-host: no renderer executable at " +
                          Utf8(temp_.File(L"veltoRenderer.exe")) +
                          " (build veltoRenderer, or pass --renderer=PATH)"));
}

// From a pipe each command runs as it arrives: the navigation happens while
// the input is still open, and "close" ends the run without its end.
TEST_F(HostToolTest, RunsPipedCommandsAsTheyArrive) {
  std::unique_ptr<HostProcess> host =
      HostProcess::Start(HostPath(), Arguments(), std::wstring());
  ASSERT_TRUE(host);
  const std::wstring second = FileUrl(temp_.File(L"second.html"));
  ASSERT_TRUE(
      host->Write("{\"cmd\":\"navigate\",\"url\":\"" + Utf8(second) + "\"}\n"));
  const std::optional<std::vector<nlohmann::json>> navigations =
      WaitForEvents(TracePath(), "navigation", 2);
  ASSERT_TRUE(navigations) << "the navigation did not run";
  EXPECT_THAT(Urls(*navigations),
              ElementsAre(Utf8(FileUrl(Page())), Utf8(second)));

  ASSERT_TRUE(host->Write(kClose));
  EXPECT_EQ(host->WaitForExit(kExitTimeoutMs), 0u);
  EXPECT_THAT(host->ErrorLines(), IsEmpty());
}

// A bad line on a pipe ends the run with 2 and one line that counts the
// lines before it, which ran as they came.
TEST_F(HostToolTest, EndsOnABadPipedLine) {
  std::unique_ptr<HostProcess> host =
      HostProcess::Start(HostPath(), Arguments(), std::wstring());
  ASSERT_TRUE(host);
  const std::wstring second = FileUrl(temp_.File(L"second.html"));
  ASSERT_TRUE(
      host->Write("{\"cmd\":\"navigate\",\"url\":\"" + Utf8(second) + "\"}\n"));
  ASSERT_TRUE(WaitForEvents(TracePath(), "navigation", 2));
  ASSERT_TRUE(host->Write("\n{\"cmd\":\"fly\"}\n"));
  EXPECT_EQ(host->WaitForExit(kExitTimeoutMs), 2u);
  EXPECT_THAT(host->ErrorLines(),
              ElementsAre("velto-host: stdin line 3: unknown command \"fly\""));
  EXPECT_THAT(host->OutputLines(), IsEmpty());
}

// A renderer's crash is said with its exception's code and ends the run
// with 4.
TEST_F(HostToolTest, SaysARendererCrashedAndExitsFour) {
  std::unique_ptr<HostProcess> host = HostProcess::Start(
      HostPath(), L"--url=chrome://crash --trace=" + TracePath(),
      std::wstring());
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForEvents(TracePath(), "renderer.terminated", 1))
      << "the renderer did not end";
  ASSERT_TRUE(host->Write(kClose));
  EXPECT_EQ(host->WaitForExit(kExitTimeoutMs), 4u);
  EXPECT_THAT(host->ErrorLines(), ElementsAre(FirstRendererLine() +
                                              "crashed: exception 0xC0000005"));
}

// The platform's own kill (TerminateProcess after the leave-page answer
// did not come) is said with its reason and leaves the status alone.
TEST_F(HostToolTest, SaysThePlatformEndedABusyRenderer) {
  std::unique_ptr<HostProcess> host = HostProcess::Start(
      HostPath(),
      L"--url=" + temp_.File(L"busy.html") + L" --trace=" + TracePath(),
      std::wstring());
  ASSERT_TRUE(host);
  ASSERT_TRUE(WaitForEvents(TracePath(), "process.message", 1))
      << "the page did not call";
  ASSERT_TRUE(host->Write(kClose));
  EXPECT_EQ(host->WaitForExit(kExitTimeoutMs), 0u);
  EXPECT_THAT(host->ErrorLines(),
              ElementsAre(FirstRendererLine() +
                          "ended by the platform: unload timeout"));
}

// --trace-format=chrome under Windows: the run opens as JSON with a track
// for the browser's and the renderer's threads, the timer's callback and
// each message's dispatch slices of non-negative duration, and the log it
// was made from gone.
TEST_F(HostToolTest, WritesTheRunAsAChromeTrace) {
  ASSERT_TRUE(temp_.Write(L"timeline.html",
                          "<!doctype html><script>getToken('first');"
                          "setTimeout(function () { getToken('timer');"
                          " window.close(); }, 10);</script>"));
  const std::wstring timeline = temp_.File(L"run.json");
  const HostRun run =
      RunHost(L"--url=" + temp_.File(L"timeline.html") + L" --trace=" +
                  timeline + L" --trace-format=chrome",
              "");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_THAT(run.error, IsEmpty());
  ASSERT_EQ(run.output.size(), 2u);

  std::ifstream in(Utf8(timeline), std::ios::binary);
  const nlohmann::json trace = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(trace.is_object()) << "the timeline is not a JSON object";
  std::map<int64_t, std::string> processes;
  std::map<std::pair<int64_t, int64_t>, std::string> threads;
  for (const nlohmann::json& event : trace.at("traceEvents")) {
    if (event.at("name") == "process_name")
      processes[event.at("pid").get<int64_t>()] = event["args"]["name"];
    if (event.at("name") == "thread_name")
      threads[{event.at("pid").get<int64_t>(),
               event.at("tid").get<int64_t>()}] = event["args"]["name"];
  }
  std::vector<std::string> names;
  for (const auto& [pid, name] : processes)
    names.push_back(name);
  EXPECT_THAT(names, testing::UnorderedElementsAre("browser", "renderer"));
  std::vector<std::string> slices;
  for (const nlohmann::json& event : trace.at("traceEvents")) {
    if (event.at("ph") != "X")
      continue;
    EXPECT_GE(event.at("dur").get<int64_t>(), 0) << event;
    const auto thread = threads.find(
        {event.at("pid").get<int64_t>(), event.at("tid").get<int64_t>()});
    ASSERT_NE(thread, threads.end()) << event;
    slices.push_back(processes[event.at("pid").get<int64_t>()] + " " +
                     thread->second + " " +
                     event.at("name").get<std::string>());
  }
  EXPECT_THAT(slices, testing::IsSupersetOf({"browser ui process.message",
                                             "renderer render timer.fire",
                                             "renderer render script.run"}));
  // Windows' own wildcards would match run.json itself: the names are read.
  WIN32_FIND_DATAW found;
  const HANDLE files = FindFirstFileW(temp_.File(L"*").c_str(), &found);
  ASSERT_NE(files, INVALID_HANDLE_VALUE);
  do {
    EXPECT_FALSE(std::wstring(found.cFileName).starts_with(L"run.json."))
        << Utf8(found.cFileName);
  } while (FindNextFileW(files, &found));
  FindClose(files);
}

}  // namespace
}  // namespace velto::test
