/*
 * Serves a fixed page whose scripts log at several levels and throw, and works out the lines
 * velto-host should note for it. The page text and the table of expected messages are two halves
 * of one fixture: each entry holds a level, a line number in the page and the finished text.
 * ServeConsolePage has to run before the URL is loaded, and that same URL goes to
 * ExpectedConsoleLines, which puts it into each line.
 */
#include "tests/support/console_page.h"

#include <algorithm>

namespace velto::test {
namespace {

// Line numbers matter: the lines velto-host prints name them.
constexpr char kPage[] = R"(<!doctype html>
<title>console</title>
<script>
  console.debug("debug %s", "d");
  console.log("log %d items", "3x");
  console.info("info", [1, [2, null]], {a: 1});
  console.warn("warn %o%c", {a: 1}, "color: red");
  console.error("two\nlines \\ and \u001b[31m");
  console.assert(false, "assert %s", "x");
</script>
<script>
  throw new Error("from a script");
</script>
<script>
  setTimeout(function () {
    var xhr = new XMLHttpRequest();
    xhr.open("GET", "/data");
    xhr.onload = function () {
      setTimeout(function () { getToken("done"); window.close(); }, 0);
      throw new Error("from an XHR handler: " + xhr.responseText);
    };
    xhr.send();
    throw new TypeError("from a timer");
  }, 0);
</script>
)";

struct Line {
  const char* level;
  int line;
  const char* message;
};

// In the order they arrive.
constexpr Line kLines[] = {
    {"verbose", 4, "debug d"},
    {"info", 5, "log 3 items"},
    {"info", 6, "info 1,2, [object Object]"},
    {"warning", 7, "warn [object Object]"},
    {"error", 8, R"(two\nlines \\ and \x1B[31m)"},
    {"error", 9, "Assertion failed: assert x"},
    {"error", 12, "Uncaught Error: from a script"},
    {"error", 23, "Uncaught TypeError: from a timer"},
    {"error", 20, "Uncaught Error: from an XHR handler: payload"},
};

}  // namespace

void ServeConsolePage(HttpTestServer& server) {
  HttpTestServer::Reply page = HttpTestServer::Text(200, "OK", kPage);
  // Replaces the headers of the plain reply so that the body is parsed as a page and its scripts
  // run.
  page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  server.Route("/console.html", page);
  server.Route("/data", HttpTestServer::Text(200, "OK", "payload"));
}

std::string ConsolePageUrl(const HttpTestServer& server) {
  return server.Url("/console.html");
}

std::vector<std::string> ConsolePageLevels() {
  std::vector<std::string> levels;
  for (const Line& line : kLines)
    levels.push_back(line.level);
  return levels;
}

std::vector<std::string> ExpectedConsoleLines(
    const std::string& url,
    const std::vector<std::string>& levels) {
  std::vector<std::string> lines;
  for (const Line& line : kLines) {
    // |levels| only filters: its order and duplicates change nothing, and the result keeps the
    // table's order. With only "warning" and a URL U the result is "velto-host: console warning
    // U:7: warn [object Object]".
    if (std::find(levels.begin(), levels.end(), line.level) != levels.end()) {
      lines.push_back(std::string("velto-host: console ") + line.level + " " +
                      url + ":" + std::to_string(line.line) + ": " +
                      line.message);
    }
  }
  return lines;
}

}  // namespace velto::test
