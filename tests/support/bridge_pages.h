// The ES5 bridge pages of tests/pages (es5_bridge*.html) served over HTTP,
// the host commands that walk through them, and what a host must print for
// them (es5_bridge.expected.jsonl): the Linux and the Windows velto-host
// are both held to that one file.
#ifndef TESTS_SUPPORT_BRIDGE_PAGES_H_
#define TESTS_SUPPORT_BRIDGE_PAGES_H_

#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

namespace velto::test {

// The main page (with its iframe) and the page its link leads to, from
// |pages_dir|. False when one cannot be read.
bool ServeBridgePages(HttpTestServer& server, const std::string& pages_dir);

// The main page's URL on |server|.
std::string BridgeUrl(const HttpTestServer& server);

// velto-host's commands, one a line: both frames' calls, a link to the next
// page, its calls, then close.
std::string BridgeCommands(const HttpTestServer& server);

// The lines every host prints for the walk; empty when the file is missing.
std::vector<std::string> ExpectedBridgeOutput(const std::string& pages_dir);

}  // namespace velto::test

#endif  // TESTS_SUPPORT_BRIDGE_PAGES_H_
