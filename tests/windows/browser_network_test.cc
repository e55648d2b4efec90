// veltoRenderer.exe in its browser role over HTTP through WinHTTP, against
// the test server on 127.0.0.1: what every kind of request carries on the
// wire, and the error pages of frames that cannot load. One process serves
// every case, as the Wine suite runs serially.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/support/http_test_server.h"
#include "tests/windows/launched_process.h"
#include "tests/windows/temp_directory.h"

namespace velto::test {
namespace {

// Bounds the wait for the browser to exit after WM_CLOSE, apart from the limit on each polled
// condition below.
constexpr DWORD kExitTimeoutMs = 60000;
constexpr ULONGLONG kWaitLimitMs = 60000;
constexpr DWORD kPollIntervalMs = 5;

// The executable's own, on every request it lets through.
constexpr char kAcceptLanguage[] = "zh-CN,zh;q=0.9,zh-TW;q=0.8,en-US,en;q=0.7";

// Swaps the test program's own file name for the executable's, so both must lie in one directory:
// C:\out\tests.exe gives C:\out\veltoRenderer.exe.
std::wstring ExecutablePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory = path;
  return directory.substr(0, directory.find_last_of(L'\\')) +
         L"\\veltoRenderer.exe";
}

// Widens char by char without decoding, which is right for ASCII only. The URL passed here is
// ASCII.
std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// Rereads the file from its start on every call, and may run while the browser is still writing. A
// half-written last line fails to parse, is dropped without an exception, and turns up whole in a
// later read. A file that does not exist yet gives no events.
std::vector<nlohmann::json> ReadTrace(const std::wstring& path) {
  std::vector<nlohmann::json> events;
  std::ifstream file(path.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_discarded())
      events.push_back(std::move(event));
  }
  return events;
}

std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& events,
                                  const std::string& name) {
  std::vector<nlohmann::json> named;
  for (const nlohmann::json& event : events) {
    if (event.value("event", "") == name)
      named.push_back(event);
  }
  return named;
}

// Callback for EnumWindows. |param| points to the process id to look for and the slot for the
// window found. Returning FALSE stops the enumeration at the first match, which makes EnumWindows
// itself return FALSE, so the caller must look at the slot instead of that result.
BOOL CALLBACK FindVisibleWindow(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->first || !IsWindowVisible(hwnd))
    return TRUE;
  search->second = hwnd;
  return FALSE;
}

// Polls |done| until it holds, or the wait limit passes.
template <typename Done>
bool WaitUntil(Done done) {
  // The condition is tested before the clock, so one that already holds succeeds without sleeping.
  // Time is checked only between calls, so a slow |done| can run past the limit.
  const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
  while (!done()) {
    if (GetTickCount64() > deadline)
      return false;
    Sleep(kPollIntervalMs);
  }
  return true;
}

// The exact markup expected, compared as a whole string. With code -105 the sentence ends "with
// error ERR_NAME_NOT_RESOLVED (-105).".
std::string ErrorPage(const std::string& url,
                      const std::string& text,
                      int code) {
  return "<html><body bgcolor=\"white\"><h2>Failed to load URL " + url +
         " with error " + text + " (" + std::to_string(code) +
         ").</h2></body></html>";
}

// Assigning the headers replaces whatever Text put there, leaving text/html as the one header set
// here, so that the body is loaded as a document.
HttpTestServer::Reply Html(const std::string& body) {
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", body);
  reply.headers = {{"Content-Type", "text/html"}};
  return reply;
}

TEST(BrowserNetworkTest, LoadsOverHttpAndShowsErrorPagesInFailedFrames) {
  TempDirectory temp;
  ASSERT_FALSE(temp.path().empty());
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  // The .invalid top-level domain is reserved and never resolves, so this address fails at name
  // lookup, before any connection.
  const std::string unresolved = "http://nothing.invalid/";
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) +
      "/closed";
  // One page sets off every request: a script, an XMLHttpRequest, an image, a plain frame and a
  // redirected one. The last two frames point away from this server, so their loads fail and leave
  // nothing in its request list.
  const std::string page =
      "<html><head><title>Net</title><script src=\"/script.js\"></script>"
      "<script>var xhr = new XMLHttpRequest(); xhr.open('GET', '/xhr');"
      " xhr.send();</script></head><body><img src=\"/image.png\">"
      "<iframe src=\"/frame\"></iframe>"
      "<iframe src=\"/redirect\"></iframe>"
      "<iframe src=\"" +
      unresolved + "\"></iframe><iframe src=\"" + refused +
      "\"></iframe></body></html>";
  server.Route("/page", Html(page));
  server.Route("/script.js", HttpTestServer::Text(200, "OK", "var a = 1;"));
  server.Route("/image.png", HttpTestServer::Text(200, "OK", "\x89PNG"));
  server.Route("/xhr", HttpTestServer::Text(200, "OK", "from xhr"));
  server.Route("/frame", Html("<html><body>frame</body></html>"));
  server.Route("/redirect", HttpTestServer::Redirect(302, "/target"));
  server.Route("/target", Html("<html><body>target</body></html>"));
  // Seven paths for six routes' worth of page content plus the page itself. /target is in no
  // markup; it is reached only by following /redirect.
  const std::set<std::string> kPaths = {"/page",      "/script.js", "/xhr",
                                        "/image.png", "/frame",     "/redirect",
                                        "/target"};
  const std::wstring trace = temp.File(L"trace.jsonl");

  std::unique_ptr<LaunchedProcess> browser = LaunchedProcess::Start(
      ExecutablePath(), L"--url=" + Wide(server.Url("/page")), trace);
  ASSERT_TRUE(browser);
  // Holds once the server and the trace both show the whole load. Closing the browser earlier
  // could cut off requests or error pages that are still on their way.
  const auto everything_seen = [&] {
    std::set<std::string> paths;
    for (const HttpTestServer::Request& request : server.requests())
      paths.insert(request.target);
    const std::vector<nlohmann::json> events = ReadTrace(trace);
    // A set of frame ids, because one frame may commit its error page twice: two commits in one
    // frame still count as one frame.
    std::set<int64_t> error_frames;
    for (const nlohmann::json& document : Named(events, "frame.document")) {
      if (document.value("source", "") == "string")
        error_frames.insert(document.value("frame", int64_t{0}));
    }
    size_t browser_errors = 0;
    // Errors recorded by another process are left out, so a failure also reported elsewhere is not
    // counted twice.
    for (const nlohmann::json& error : Named(events, "load.error")) {
      if (error.value("process", "") == "browser")
        ++browser_errors;
    }
    // Paths compare as a set, so a repeated request does not hold up the wait; the request count
    // checked after exit catches it. The two counts must be exactly 2, so a third browser error
    // would end in a timeout.
    return paths == kPaths && error_frames.size() == 2 && browser_errors == 2;
  };
  ASSERT_TRUE(WaitUntil(everything_seen))
      << nlohmann::json(ReadTrace(trace)).dump(1);

  // The process id goes in first, and the null window marks that none has been found yet. The
  // enumeration is repeated until a visible window fills it.
  std::pair<DWORD, HWND> window{browser->pid(), nullptr};
  ASSERT_TRUE(WaitUntil([&] {
    EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&window));
    return window.second != nullptr;
  }));
  // Posted, not sent, so the test goes on to its own timed wait instead of blocking on the
  // browser's window procedure.
  ASSERT_TRUE(PostMessageW(window.second, WM_CLOSE, 0, 0));
  EXPECT_EQ(browser->WaitForExit(kExitTimeoutMs), 0u);

  // Every kind of request, and the redirect's target, went out once and
  // carries the executable's Accept-Language once, as it was set.
  EXPECT_EQ(server.requests().size(), kPaths.size());
  for (const HttpTestServer::Request& request : server.requests()) {
    SCOPED_TRACE(request.raw_head);
    EXPECT_EQ(request.Header("Accept-Language"), kAcceptLanguage);
    // Counts the raw header lines, since looking up a single value need not reveal a second
    // Accept-Language line.
    EXPECT_EQ(
        std::count_if(request.header_lines.begin(), request.header_lines.end(),
                      [](const std::string& line) {
                        return line.starts_with("Accept-Language:");
                      }),
        1);
  }

  // Read afresh after the exit, when the browser can add nothing more, so the checks below work on
  // a finished record.
  const std::vector<nlohmann::json> events = ReadTrace(trace);
  std::optional<int64_t> main_frame;
  // Documents are grouped by frame, in the order recorded, so that each failed frame can be
  // checked against its own error.
  std::map<int64_t, std::vector<nlohmann::json>> documents;
  for (const nlohmann::json& document : Named(events, "frame.document")) {
    documents[document.value("frame", int64_t{0})].push_back(document);
    if (document.value("main", false))
      main_frame = document.value("frame", int64_t{0});
  }
  ASSERT_TRUE(main_frame);
  // Must stop the test on failure, as the next lines index the first document.
  ASSERT_EQ(documents[*main_frame].size(), 1u);
  EXPECT_EQ(documents[*main_frame][0].value("source", ""), "network");
  EXPECT_EQ(documents[*main_frame][0].value("html", ""), page);

  // The code and name expected for each failing address. Both go into the load.error check and
  // into the error page's text.
  const struct {
    std::string url;
    int code;
    const char* text;
  } kErrors[] = {{unresolved, -105, "ERR_NAME_NOT_RESOLVED"},
                 {refused, -102, "ERR_CONNECTION_REFUSED"}};
  std::vector<nlohmann::json> errors;
  for (const nlohmann::json& error : Named(events, "load.error")) {
    if (error.value("process", "") == "browser")
      errors.push_back(error);
  }
  ASSERT_EQ(errors.size(), 2u) << nlohmann::json(errors).dump(1);
  for (const auto& expected : kErrors) {
    SCOPED_TRACE(expected.url);
    // Found by address, so it does not matter which of the two frames failed first.
    const auto error = std::find_if(
        errors.begin(), errors.end(),
        [&](const auto& e) { return e.value("url", "") == expected.url; });
    ASSERT_NE(error, errors.end());
    EXPECT_EQ(error->value("code", 0), expected.code);
    EXPECT_EQ(error->value("text", ""), expected.text);
    // Ties the error to the documents of the frame it names. An id with no documents gets an empty
    // list from the map, which the emptiness check then reports.
    const int64_t frame = error->value("frame", int64_t{0});
    EXPECT_NE(frame, *main_frame);
    // The error page may be committed more than once, never anything else.
    ASSERT_FALSE(documents[frame].empty());
    for (const nlohmann::json& document : documents[frame]) {
      // The default is true, so a record that lacks "main" fails here instead of passing as a
      // subframe.
      EXPECT_FALSE(document.value("main", true)) << document;
      EXPECT_EQ(document.value("source", ""), "string") << document;
      // The document keeps the address that failed, although its content came from a string.
      EXPECT_EQ(document.value("url", ""), expected.url) << document;
      EXPECT_EQ(document.value("html", ""),
                ErrorPage(expected.url, expected.text, expected.code))
          << document;
    }
  }
}

}  // namespace
}  // namespace velto::test
