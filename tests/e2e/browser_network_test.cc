// The browser role on the network: the fixed Accept-Language on every
// request, a CORS preflight's included, and the error page of a load that fails
// (certificate errors included).

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/renderer_test.h"
#include "tests/support/http_test_server.h"
#include "tests/support/tls_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;
using test::TlsTestServer;

constexpr char kAcceptLanguageLine[] =
    "Accept-Language: zh-CN,zh;q=0.9,zh-TW;q=0.8,en-US,en;q=0.7";

HttpTestServer::Reply Html(int status, std::string reason, std::string body) {
  HttpTestServer::Reply reply =
      HttpTestServer::Text(status, std::move(reason), std::move(body));
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  return reply;
}

HttpTestServer::Reply Html(std::string body) {
  return Html(200, "OK", std::move(body));
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

std::string HeaderName(const std::string& line) {
  return Lower(line.substr(0, line.find(':')));
}

// The raw lines of |request| whose header name is one of |names| (lower
// case), in the order they were sent.
std::vector<std::string> LinesNamed(const HttpTestServer::Request& request,
                                    const std::set<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& line : request.header_lines) {
    if (names.contains(HeaderName(line)))
      lines.push_back(line);
  }
  return lines;
}

// The main frame navigates first.
int64_t MainFrameId(const Events& events) {
  const Events navigations = Filter(events, "navigation");
  return navigations.empty() ? -1
                             : navigations.front().value("frame", int64_t{-1});
}

Events InFrame(const Events& events, std::string_view name, int64_t frame) {
  Events found;
  for (const json& event : Filter(events, name)) {
    if (event.value("frame", int64_t{-1}) == frame)
      found.push_back(event);
  }
  return found;
}

// The executable shows its error page from both its load handlers, the
// client's in the browser process and the renderer's, so a failed frame
// commits it twice (once under velto-host, which has only the renderer's).
constexpr size_t kErrorDocumentsPerFailedFrame = 2;

bool HasBrowserLoadError(const Events& events, int pid) {
  return !Filter(events, "load.error", pid).empty();
}

class BrowserNetworkTest : public RendererTest {
 protected:
  ChildProcess* Open(const std::string& url) { return Start({"--url=" + url}); }

  // Waits until the server has seen a request for each of |paths|.
  bool WaitForRequests(const HttpTestServer& server,
                       const std::vector<std::string>& paths) {
    auto seen_all = [&](const Events&) {
      std::set<std::string> targets;
      for (const HttpTestServer::Request& request : server.requests())
        targets.insert(request.target);
      return std::all_of(paths.begin(), paths.end(), [&](const auto& path) {
        return targets.contains(path);
      });
    };
    return trace().WaitFor(seen_all, kTimeout).has_value();
  }
};

// Every kind of request a page makes goes out with the fixed entry. A page's
// own entry is kept beside it, not replaced: the header map orders names
// byte for byte, so a page's "accept-language" follows the fixed
// "Accept-Language" and its "ACCEPT-LANGUAGE" precedes it; under an equal
// name the page's goes first.
TEST_F(BrowserNetworkTest, EveryRequestCarriesTheFixedAcceptLanguage) {
  struct Case {
    const char* name;
    const char* path;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"MainDocument", "/page", {kAcceptLanguageLine}},
      {"IframeDocument", "/frame.html", {kAcceptLanguageLine}},
      {"Script", "/script.js", {kAcceptLanguageLine}},
      {"Image", "/image.png", {kAcceptLanguageLine}},
      {"Stylesheet", "/style.css", {kAcceptLanguageLine}},
      {"SyncXhr", "/xhr-sync", {kAcceptLanguageLine}},
      {"AsyncXhr", "/xhr-async", {kAcceptLanguageLine}},
      {"XhrWithItsOwn",
       "/xhr-own",
       {"Accept-Language: de", kAcceptLanguageLine}},
      {"XhrWithItsOwnLowerCase",
       "/xhr-own-lower",
       {kAcceptLanguageLine, "accept-language: fr"}},
      {"XhrWithItsOwnUpperCase",
       "/xhr-own-upper",
       {"ACCEPT-LANGUAGE: it", kAcceptLanguageLine}},
      // A redirect must neither lose the entry nor add it a second time.
      {"XhrRedirect", "/redirect", {kAcceptLanguageLine}},
      {"XhrRedirectTarget", "/landing", {kAcceptLanguageLine}},
  };

  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  server.Route("/page", Html(R"(<html><head>
<link rel="stylesheet" href="/style.css"><script src="/script.js"></script>
</head><body><img src="/image.png"><iframe src="/frame.html"></iframe>
<script>
function get(path, async, name, value) {
  var xhr = new XMLHttpRequest();
  xhr.open('GET', path, async);
  if (name)
    xhr.setRequestHeader(name, value);
  xhr.send();
}
get('/xhr-sync', false);
get('/xhr-async', true);
get('/xhr-own', false, 'Accept-Language', 'de');
get('/xhr-own-lower', false, 'accept-language', 'fr');
get('/xhr-own-upper', false, 'ACCEPT-LANGUAGE', 'it');
get('/redirect', false);
</script></body></html>)"));
  server.Route("/frame.html", Html("<html><body>frame</body></html>"));
  server.Route("/script.js", HttpTestServer::Text(200, "OK", "var x = 1;"));
  server.Route("/redirect", HttpTestServer::Redirect(302, "/landing"));
  for (const char* path :
       {"/image.png", "/style.css", "/xhr-sync", "/xhr-async", "/xhr-own",
        "/xhr-own-lower", "/xhr-own-upper", "/landing"}) {
    server.Route(path, HttpTestServer::Text(200, "OK", "x"));
  }

  ChildProcess* browser = Open(server.Url("/page"));
  ASSERT_NE(browser, nullptr);
  std::vector<std::string> paths;
  for (const Case& c : cases)
    paths.push_back(c.path);
  const bool all_seen = WaitForRequests(server, paths);
  const Events events = trace().Read();
  ASSERT_TRUE(all_seen) << Dump(events);

  const std::vector<HttpTestServer::Request> requests = server.requests();
  const Events traced = Filter(events, "request", browser->pid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HttpTestServer::Request> seen;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(seen),
                 [&](const auto& r) { return r.target == c.path; });
    ASSERT_EQ(seen.size(), 1u);
    const HttpTestServer::Request& request = seen[0];
    EXPECT_EQ(LinesNamed(request, {"accept-language"}), c.lines)
        << request.raw_head;

    // The log names the headers that went out, as they went out.
    Events logged;
    std::copy_if(traced.begin(), traced.end(), std::back_inserter(logged),
                 [&](const json& e) {
                   return e.value("url", "") == server.Url(c.path);
                 });
    ASSERT_EQ(logged.size(), 1u) << Dump(traced);
    std::vector<std::string> logged_lines;
    std::set<std::string> names;
    for (const json& header : logged[0].value("headers", json::array())) {
      const std::string name = header.at(0).get<std::string>();
      logged_lines.push_back(name + ": " + header.at(1).get<std::string>());
      names.insert(Lower(name));
    }
    EXPECT_EQ(LinesNamed(request, names), logged_lines) << logged[0] << "\n"
                                                        << request.raw_head;
  }

  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

// A CORS preflight is a request like any other: the handler gives it the
// fixed entry too, and what it asks for names only what script set.
TEST_F(BrowserNetworkTest, ThePreflightCarriesTheFixedAcceptLanguage) {
  HttpTestServer page_server;
  HttpTestServer other_server;
  ASSERT_NE(page_server.port(), 0);
  ASSERT_NE(other_server.port(), 0);
  page_server.Route(
      "/page", Html("<script>var x = new XMLHttpRequest();"
                    "x.open('PUT', '" +
                    other_server.Url("/data") +
                    "', false); x.setRequestHeader('X-Token', '1'); x.send();"
                    "</script>"));
  other_server.Route("/data", [&](const HttpTestServer::Request& request) {
    HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", "x");
    reply.headers = {{"Access-Control-Allow-Origin", page_server.Url("")}};
    if (request.method == "OPTIONS") {
      reply.headers.emplace_back("Access-Control-Allow-Methods", "PUT");
      reply.headers.emplace_back("Access-Control-Allow-Headers", "X-Token");
    }
    return reply;
  });

  ChildProcess* browser = Open(page_server.Url("/page"));
  ASSERT_NE(browser, nullptr);
  const bool both_seen = trace()
                             .WaitFor(
                                 [&](const Events&) {
                                   return other_server.requests().size() >= 2;
                                 },
                                 kTimeout)
                             .has_value();
  ASSERT_TRUE(both_seen) << Dump(trace().Read());
  const std::vector<HttpTestServer::Request> requests = other_server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "OPTIONS");
  EXPECT_EQ(requests[0].Header("Access-Control-Request-Headers"), "x-token");
  EXPECT_EQ(requests[1].method, "PUT");
  for (const HttpTestServer::Request& request : requests) {
    EXPECT_EQ(LinesNamed(request, {"accept-language"}),
              std::vector<std::string>{kAcceptLanguageLine})
        << request.raw_head;
    EXPECT_EQ(request.Header("Origin"), page_server.Url(""))
        << request.raw_head;
  }
  EXPECT_EQ(CloseAndWait(browser), 0) << browser->Describe();
}

// A failed main-frame load: the error page, with the failed URL shown as
// text, in place of the document.
struct MainFrameErrorCase {
  const char* name;
  // "{port}" stands for a port nothing listens on, or the TLS server's.
  std::string url;
  int code;
  const char* text;
  std::string html;
  // A local HTTPS server with a self-signed certificate listens on {port}.
  bool self_signed = false;
};

void PrintTo(const MainFrameErrorCase& c, std::ostream* os) {
  *os << c.name;
}

std::string WithPort(std::string text, int port) {
  const size_t at = text.find("{port}");
  if (at != std::string::npos)
    text.replace(at, 6, std::to_string(port));
  return text;
}

class MainFrameErrorTest
    : public BrowserNetworkTest,
      public ::testing::WithParamInterface<MainFrameErrorCase> {};

TEST_P(MainFrameErrorTest, ShowsTheErrorPageInTheMainFrame) {
  const MainFrameErrorCase& c = GetParam();
  std::unique_ptr<TlsTestServer> tls;
  if (c.self_signed) {
    tls = std::make_unique<TlsTestServer>();
    if (!tls->ok()) {
      GTEST_SKIP() << "needs the openssl command and python3's ssl module";
    }
  }
  const int port = tls ? tls->port() : HttpTestServer::UnusedPort();
  ASSERT_NE(port, 0);
  const std::string url = WithPort(c.url, port);
  const std::string html = WithPort(c.html, port);

  ChildProcess* browser = Open(url);
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  WaitForEvents([&](const Events& e) { return HasBrowserLoadError(e, pid); },
                browser, "load.error in the browser process");
  // Whatever the load error set off reaches the renderer before the close.
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();
  const int64_t main_frame = MainFrameId(events);

  const Events errors = Filter(events, "load.error", pid);
  ASSERT_EQ(errors.size(), 1u) << Dump(events);
  EXPECT_EQ(errors[0].value("process", ""), "browser");
  EXPECT_EQ(errors[0].value("frame", int64_t{0}), main_frame);
  EXPECT_EQ(errors[0].value("code", 0), c.code);
  EXPECT_EQ(errors[0].value("text", ""), c.text);
  EXPECT_EQ(errors[0].value("url", ""), url);

  const Events documents = InFrame(events, "frame.document", main_frame);
  ASSERT_EQ(documents.size(), kErrorDocumentsPerFailedFrame) << Dump(events);
  for (const json& document : documents) {
    EXPECT_TRUE(document.value("main", false)) << document;
    EXPECT_EQ(document.value("source", ""), "string") << document;
    EXPECT_EQ(document.value("url", ""), url) << document;
    EXPECT_EQ(document.value("html", ""), html) << document;
  }
  // The certificate is refused before a request goes out.
  if (tls) {
    EXPECT_TRUE(tls->requests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    BrowserNetworkTest,
    MainFrameErrorTest,
    ::testing::Values(
        // .invalid never resolves, so no network is needed.
        MainFrameErrorCase{
            "NameNotResolved", "http://nohost.invalid/", -105,
            "ERR_NAME_NOT_RESOLVED",
            "<html><body bgcolor=\"white\"><h2>Failed to load URL "
            "http://nohost.invalid/ with error ERR_NAME_NOT_RESOLVED "
            "(-105).</h2></body></html>"},
        MainFrameErrorCase{"ConnectionRefused", "http://127.0.0.1:{port}/x",
                           -102, "ERR_CONNECTION_REFUSED",
                           "<html><body bgcolor=\"white\"><h2>Failed to load "
                           "URL http://127.0.0.1:{port}/x with error "
                           "ERR_CONNECTION_REFUSED (-102).</h2></body></html>"},
        // The URL is markup-free text on the page, yet reported intact: the
        // platform leaves '<' and '"' in a query as they are.
        MainFrameErrorCase{
            "MarkupInTheQuery", "http://nohost.invalid/?a=1&b=<i>\"q\"", -105,
            "ERR_NAME_NOT_RESOLVED",
            "<html><body bgcolor=\"white\"><h2>Failed to load URL "
            "http://nohost.invalid/?a=1&amp;b=&lt;i&gt;&quot;q&quot; with "
            "error ERR_NAME_NOT_RESOLVED (-105).</h2></body></html>"},
        // The executable's handler takes no certificate errors: the load
        // fails.
        MainFrameErrorCase{
            "SelfSignedCertificate", "https://127.0.0.1:{port}/secure", -202,
            "ERR_CERT_AUTHORITY_INVALID",
            "<html><body bgcolor=\"white\"><h2>Failed to load URL "
            "https://127.0.0.1:{port}/secure with error "
            "ERR_CERT_AUTHORITY_INVALID (-202).</h2></body></html>",
            true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed iframe gets the error page; its parent keeps its document.
struct IframeErrorCase {
  const char* name;
  std::string src;
  int code;
  const char* text;
};

void PrintTo(const IframeErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class IframeErrorTest : public BrowserNetworkTest,
                        public ::testing::WithParamInterface<IframeErrorCase> {
};

TEST_P(IframeErrorTest, ShowsTheErrorPageOnlyInTheIframe) {
  const IframeErrorCase& c = GetParam();
  const int port = HttpTestServer::UnusedPort();
  ASSERT_NE(port, 0);
  const std::string src = WithPort(c.src, port);
  const std::string html =
      "<html><body bgcolor=\"white\"><h2>Failed to load URL " + src +
      " with error " + c.text + " (" + std::to_string(c.code) +
      ").</h2></body></html>";
  const std::string page =
      "<html><head><title>Main</title></head><body>"
      "<iframe src=\"" +
      src + "\"></iframe></body></html>";
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  server.Route("/page", Html(page));

  ChildProcess* browser = Open(server.Url("/page"));
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  WaitForEvents([&](const Events& e) { return HasBrowserLoadError(e, pid); },
                browser, "load.error in the browser process");
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();
  const int64_t main_frame = MainFrameId(events);

  const Events errors = Filter(events, "load.error", pid);
  ASSERT_EQ(errors.size(), 1u) << Dump(events);
  const int64_t iframe = errors[0].value("frame", int64_t{0});
  EXPECT_NE(iframe, main_frame);
  EXPECT_EQ(errors[0].value("code", 0), c.code);
  EXPECT_EQ(errors[0].value("text", ""), c.text);
  EXPECT_EQ(errors[0].value("url", ""), src);

  const Events main_documents = InFrame(events, "frame.document", main_frame);
  ASSERT_EQ(main_documents.size(), 1u) << Dump(events);
  EXPECT_EQ(main_documents[0].value("source", ""), "network");
  EXPECT_EQ(main_documents[0].value("html", ""), page);
  // Nothing took the main frame's script world away before the close.
  EXPECT_EQ(InFrame(events, "context.create", main_frame).size(), 1u)
      << Dump(events);

  const Events iframe_documents = InFrame(events, "frame.document", iframe);
  ASSERT_EQ(iframe_documents.size(), kErrorDocumentsPerFailedFrame)
      << Dump(events);
  for (const json& document : iframe_documents) {
    EXPECT_FALSE(document.value("main", true)) << document;
    EXPECT_EQ(document.value("source", ""), "string") << document;
    EXPECT_EQ(document.value("url", ""), src) << document;
    EXPECT_EQ(document.value("html", ""), html) << document;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BrowserNetworkTest,
    IframeErrorTest,
    ::testing::Values(IframeErrorCase{"NameNotResolved",
                                      "http://nohost.invalid/frame", -105,
                                      "ERR_NAME_NOT_RESOLVED"},
                      IframeErrorCase{"ConnectionRefused",
                                      "http://127.0.0.1:{port}/frame", -102,
                                      "ERR_CONNECTION_REFUSED"}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that answers, even with 404, is no load error: its page is shown.
TEST_F(BrowserNetworkTest, NotFoundIsAPageNotALoadError) {
  const std::string page =
      "<html><body><iframe src=\"/missing-frame\"></iframe>"
      "<script>console.log('main 404');</script></body></html>";
  const std::string frame =
      "<html><body><script>console.log('frame 404');</script></body></html>";
  HttpTestServer server;
  ASSERT_NE(server.port(), 0);
  server.Route("/missing", Html(404, "Not Found", page));
  server.Route("/missing-frame", Html(404, "Not Found", frame));

  ChildProcess* browser = Open(server.Url("/missing"));
  ASSERT_NE(browser, nullptr);
  const int pid = browser->pid();
  auto logged = [pid](const Events& events, const char* message) {
    const Events console = Filter(events, "display.console", pid);
    return std::any_of(console.begin(), console.end(), [&](const json& e) {
      return e.value("message", "") == message;
    });
  };
  WaitForEvents(
      [&](const Events& e) {
        return logged(e, "main 404") && logged(e, "frame 404");
      },
      browser, "the console messages of both 404 pages");
  ASSERT_EQ(CloseAndWait(browser), 0) << browser->Describe();
  const Events events = trace().Read();

  EXPECT_TRUE(Filter(events, "load.error").empty()) << Dump(events);
  const Events documents = Filter(events, "frame.document");
  ASSERT_EQ(documents.size(), 2u) << Dump(events);
  EXPECT_EQ(documents[0].value("html", ""), page);
  EXPECT_EQ(documents[1].value("html", ""), frame);
  for (const json& document : documents)
    EXPECT_EQ(document.value("source", ""), "network") << document;
}

}  // namespace
}  // namespace velto::e2e
