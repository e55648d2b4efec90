// A live page in GBK, as a Chinese client's pages often are, with a script
// that names no charset and one that names UTF-8, served over HTTP; the
// Linux and the Windows velto-host must print the same for it.
#ifndef TESTS_SUPPORT_GBK_PAGES_H_
#define TESTS_SUPPORT_GBK_PAGES_H_

#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

namespace velto::test {

// The page, whose response names no charset (its <meta> does), and its
// scripts.
void ServeGbkPages(HttpTestServer& server);

std::string GbkPageUrl(const HttpTestServer& server);

// velto-host's commands, one a line: wait for the page's last call, close.
std::string GbkPageCommands();

// The lines a host prints for the page: each script's text and the page's
// title as the page wrote them, in UTF-8.
std::vector<std::string> ExpectedGbkPageOutput();

// The title as the page wrote it.
inline constexpr char kGbkPageTitle[] = "直播间 · 主播";

}  // namespace velto::test

#endif  // TESTS_SUPPORT_GBK_PAGES_H_
