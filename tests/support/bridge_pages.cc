/*
 * Turns the files in |pages_dir| into a local site and the output lines expected from it, and
 * writes the command script that walks through that site. ServeBridgePages has to succeed before a
 * host loads BridgeUrl or runs the script, since both point at its routes.
 */
#include "tests/support/bridge_pages.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace velto::test {
namespace {

constexpr const char* kPages[] = {"es5_bridge.html", "es5_bridge_frame.html",
                                  "es5_bridge_next.html"};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool ServeBridgePages(HttpTestServer& server, const std::string& pages_dir) {
  for (const char* page : kPages) {
    std::optional<std::string> body = ReadFile(pages_dir + "/" + page);
    // The first unreadable page ends the setup; routes added before it stay on the server.
    if (!body) {
      return false;
    }
    HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", *body);
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server.Route(std::string("/") + page, reply);
  }
  return true;
}

std::string BridgeUrl(const HttpTestServer& server) {
  return server.Url("/es5_bridge.html");
}

std::string BridgeCommands(const HttpTestServer& server) {
  // Each line is one command. Both the main page and its frame must report done before the
  // navigation replaces them.
  return "{\"cmd\":\"wait\",\"for\":\"main:done\"}\n"
         "{\"cmd\":\"wait\",\"for\":\"frame:done\"}\n"
         "{\"cmd\":\"navigate\",\"url\":\"" +
         server.Url("/es5_bridge_next.html") +
         "\",\"type\":\"link\"}\n"
         "{\"cmd\":\"wait\",\"for\":\"next:done\"}\n"
         "{\"cmd\":\"close\"}\n";
}

std::vector<std::string> ExpectedBridgeOutput(const std::string& pages_dir) {
  std::vector<std::string> lines;
  // An unreadable file gives no lines, just as an empty one does.
  std::istringstream text(
      ReadFile(pages_dir + "/es5_bridge.expected.jsonl").value_or(""));
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velto::test
