// A page that writes to its console at every level, with directives and a
// message that would break a line, and throws from a script element, a
// timer and an XMLHttpRequest handler, then calls getToken("done") and
// closes; served over HTTP. The Linux and the Windows velto-host must note
// the same lines for it.
#ifndef TESTS_SUPPORT_CONSOLE_PAGE_H_
#define TESTS_SUPPORT_CONSOLE_PAGE_H_

#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

namespace velto::test {

// The page and the resource its XMLHttpRequest reads.
void ServeConsolePage(HttpTestServer& server);

std::string ConsolePageUrl(const HttpTestServer& server);

// The level of each of its messages, in order: "verbose", "info",
// "warning" or "error".
std::vector<std::string> ConsolePageLevels();

// What velto-host notes on standard error for the page at |url| when it
// shows |levels|, one line each without its newline.
std::vector<std::string> ExpectedConsoleLines(
    const std::string& url,
    const std::vector<std::string>& levels);

}  // namespace velto::test

#endif  // TESTS_SUPPORT_CONSOLE_PAGE_H_
