// The WinHTTP transport driven directly, against the test server on
// 127.0.0.1: what goes on the wire, what comes back, and how a transfer
// fails or is cancelled.
#include "platform/browser/net/winhttp/winhttp_transport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/include/internal/cef_types.h"
#include "tests/support/http_test_server.h"
#include "tests/windows/tls_server_process.h"

namespace velto::browser::net {
namespace {

using test::HttpTestServer;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;

TransferRequest Request(const std::string& url) {
  TransferRequest request;
  request.url = url;
  return request;
}

// Starts |request| and returns what it gives back.
TransferResult Fetch(WinHttpTransport& transport, TransferRequest request) {
  // Shared between this function and the callback, so the promise lives as long as either needs
  // it.
  auto result = std::make_shared<std::promise<TransferResult>>();
  std::future<TransferResult> future = result->get_future();
  EXPECT_NE(transport.Start(std::move(request),
                            [result](TransferResult done) {
                              // A promise takes one value and throws on a second, so this also
                              // relies on the transport calling back once.
                              result->set_value(std::move(done));
                            }),
            NetworkTransport::kNoTransfer);
  // Blocks until the callback has run, which makes the asynchronous transfer read like a plain
  // call in the tests.
  return future.get();
}

// The cases cover what normalizing changes: the host becomes lower case, the fragment is dropped
// and an empty path becomes "/". The origin names its port even where the URL leaves out the
// default one.
TEST(WinHttpTransportTest, ParsesHttpUrls) {
  WinHttpTransport transport;
  const struct {
    const char16_t* url;
    const char* normalized;
    const char* host;
    int port;
    const char* origin;
  } kCases[] = {
      {u"http://Example.test/a?b#c", "http://example.test/a?b", "example.test",
       80, "http://example.test:80"},
      {u"https://example.test:8443", "https://example.test:8443/",
       "example.test", 8443, "https://example.test:8443"},
      {u"http://127.0.0.1:1/", "http://127.0.0.1:1/", "127.0.0.1", 1,
       "http://127.0.0.1:1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.normalized);
    const std::optional<HttpUrl> parsed = transport.ParseHttpUrl(c.url);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->url, c.normalized);
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
    EXPECT_EQ(parsed->origin, c.origin);
  }
  // No host, a space in the host, another scheme, and no scheme at all.
  for (const char16_t* url : {u"http://", u"http://exa mple/",
                              u"ftp://example.test/", u"not a url"}) {
    EXPECT_FALSE(transport.ParseHttpUrl(url));
  }
  EXPECT_FALSE(transport.ParseHttpUrl(std::u16string(u"http://a\0b/", 11)));
}

// One request and the header lines it should produce. A bare "Host" among them is a placeholder,
// filled in once the server's port is known.
struct WireCase {
  const char* method;
  std::string body;
  WireHeaders headers;
  // What the server should read after the request line, in order, before
  // the Connection header that WinHTTP always adds.
  std::vector<std::string> head_lines;
};

// Each case on a server of its own, so that it reads one request.
TEST(WinHttpTransportTest, SendsTheRequestAsGiven) {
  const WireCase kCases[] = {
      {"GET",
       "",
       {{"Accept-Language", "zh-CN,zh;q=0.9,en-US,en;q=0.7"},
        {"X-Second", "2"},
        {"A-Third", "three"}},
       {"Accept-Language: zh-CN,zh;q=0.9,en-US,en;q=0.7", "X-Second: 2",
        "A-Third: three", "Host"}},
      {"POST",
       "a=1&b=two",
       {{"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept-Language", "en"}},
       {"Content-Type: application/x-www-form-urlencoded",
        "Accept-Language: en", "Host", "Content-Length: 9"}},
      {"PUT",
       "{\"k\":1}",
       {{"Content-Type", "application/json"}},
       {"Content-Type: application/json", "Host", "Content-Length: 7"}},
      {"DELETE", "", {}, {"Host"}},
      // A repeated name keeps its order; an empty value keeps the space
      // after the colon, which WinHTTP writes whatever follows.
      {"GET",
       "",
       {{"X-Empty", ""}, {"X-A", "1"}, {"X-A", "again"}},
       {"X-Empty: ", "X-A: 1", "X-A: again", "Host"}},
  };
  // One transport serves all the cases, while each server is gone before the next case starts.
  WinHttpTransport transport;
  for (const WireCase& c : kCases) {
    SCOPED_TRACE(c.method);
    HttpTestServer server;
    ASSERT_NE(server.port(), 0);
    server.Route("/echo", HttpTestServer::Text(200, "OK", "echoed"));
    TransferRequest request = Request(server.Url("/echo?q=1"));
    request.method = c.method;
    request.headers = c.headers;
    request.body = c.body;
    const TransferResult result = Fetch(transport, std::move(request));
    ASSERT_EQ(result.net_error, 0);

    const std::vector<HttpTestServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].request_line,
              std::string(c.method) + " /echo?q=1 HTTP/1.1");
    // A copy, since the table is const and the Host line differs with each server's port.
    std::vector<std::string> expected = c.head_lines;
    for (std::string& line : expected) {
      if (line == "Host") {
        line = "Host: 127.0.0.1:" + std::to_string(server.port());
      }
    }
    expected.push_back("Connection: Keep-Alive");
    // Matches the full list in order, so a header the transport adds on its own, drops or moves
    // fails the case.
    EXPECT_THAT(seen[0].header_lines, ElementsAreArray(expected))
        << seen[0].raw_head;
    EXPECT_EQ(seen[0].body, c.body);
  }
}

TEST(WinHttpTransportTest, ReportsTheResponseAsItCame) {
  HttpTestServer server;
  // A status text unlike the usual one for 201 shows that it is taken from the wire and not looked
  // up by code.
  HttpTestServer::Reply reply = HttpTestServer::Text(201, "Made Here", "body");
  // The same name twice: both must come back as separate pairs, neither merged nor overwritten.
  reply.headers.emplace_back("X-One", "1");
  reply.headers.emplace_back("X-One", "again");
  server.Route("/made", reply);
  WinHttpTransport transport;
  const TransferResult result = Fetch(transport, Request(server.Url("/made")));
  EXPECT_EQ(result.net_error, 0);
  EXPECT_EQ(result.head.status, 201);
  EXPECT_EQ(result.head.status_text, "Made Here");
  // The two X-One pairs keep their order, and Content-Length is 4 for the four bytes of "body".
  EXPECT_THAT(
      result.head.headers,
      ElementsAre(Pair("Content-Type", "text/plain; charset=utf-8"),
                  Pair("X-One", "1"), Pair("X-One", "again"),
                  Pair("Content-Length", "4"), Pair("Connection", "close")));
  EXPECT_EQ(result.body, "body");
  EXPECT_THAT(result.redirect_url, IsEmpty());
}

TEST(WinHttpTransportTest, LeavesRedirectsToTheLoader) {
  HttpTestServer server;
  server.Route("/from", HttpTestServer::Redirect(302, "/to?x=1"));
  // Routed so that a transport that did follow the redirect would get a good answer, and so show
  // up as status 200 and a second request.
  server.Route("/to", HttpTestServer::Text(200, "OK", "followed"));
  WinHttpTransport transport;
  const TransferResult result = Fetch(transport, Request(server.Url("/from")));
  EXPECT_EQ(result.net_error, 0);
  EXPECT_EQ(result.head.status, 302);
  // The server sends the relative "/to?x=1"; the result carries it resolved against the request's
  // URL.
  EXPECT_EQ(result.redirect_url, server.Url("/to?x=1"));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/from");
}

// One URL that cannot be fetched and the error it should end in; 0 would mean success.
struct FailureCase {
  // {port} stands for a port that refuses connections, {server} for the
  // test server's.
  std::string url;
  int net_error;
};

TEST(WinHttpTransportTest, FailsWithTheNetError) {
  const FailureCase kCases[] = {
      {"http://nothing.invalid/", ERR_NAME_NOT_RESOLVED},
      {"http://127.0.0.1:{port}/", ERR_CONNECTION_REFUSED},
      {"http://127.0.0.1:{server}/slow", ERR_TIMED_OUT},
  };
  HttpTestServer server;
  server.Route("/slow",
               HttpTestServer::Slow(std::chrono::seconds(30),
                                    HttpTestServer::Text(200, "OK", "late")));
  // A port number from the server helper with no listener behind it, for the refused connection.
  const int refusing = HttpTestServer::UnusedPort();
  WinHttpTransport transport;
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.url);
    std::string url = c.url;
    // Leaves the URL alone when the key is not in it, so both replacements can run on every case:
    // the first URL has neither key, the others one each.
    const auto replace = [&url](const std::string& key, int port) {
      if (const size_t at = url.find(key); at != std::string::npos) {
        url.replace(at, key.size(), std::to_string(port));
      }
    };
    replace("{port}", refusing);
    replace("{server}", server.port());
    TransferRequest request = Request(url);
    // The server holds the slow reply far longer than this.
    request.timeouts.total = std::chrono::milliseconds(500);
    const TransferResult result = Fetch(transport, std::move(request));
    EXPECT_EQ(result.net_error, c.net_error);
    // No response head arrived in any of these cases, so the status keeps its 0.
    EXPECT_EQ(result.head.status, 0);
  }
}

// Holds one request open inside the server, cancels it there, then lets the answer go and checks
// that the callback never ran. The two promises fix the order, so the outcome does not hang on
// timing: one says the request has arrived, the other lets the handler return.
TEST(WinHttpTransportTest, ACancelledTransferNeverCallsBack) {
  HttpTestServer server;
  server.Route("/fast", HttpTestServer::Text(200, "OK", "fast"));
  auto arrived = std::make_shared<std::promise<void>>();
  std::future<void> arrival = arrived->get_future();
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  // Runs on the server's side and blocks until the test releases it. It captures by value, so the
  // promise and the future stay valid for as long as the handler does.
  server.Route("/held", [arrived, released](const HttpTestServer::Request&) {
    arrived->set_value();
    released.wait();
    return HttpTestServer::Text(200, "OK", "too late");
  });
  WinHttpTransport transport;
  // Atomic, since a callback need not run on the test's thread.
  auto calls = std::make_shared<std::atomic<int>>(0);
  const auto held =
      transport.Start(Request(server.Url("/held")),
                      [calls](const TransferResult&) { ++*calls; });
  ASSERT_NE(held, NetworkTransport::kNoTransfer);
  // Without this wait the cancel could come before the request was even sent, and the test would
  // cover a different case.
  arrival.wait();
  transport.Cancel(held);
  // The held request is still blocked in the server here, so this also shows that a cancelled
  // transfer does not block the next one.
  EXPECT_EQ(Fetch(transport, Request(server.Url("/fast"))).body, "fast");
  // Only now can the late answer come, after the cancel; the fetch further down gives it a chance
  // to arrive.
  release->set_value();
  // Unknown and finished ids are no one's.
  transport.Cancel(NetworkTransport::kNoTransfer);
  transport.Cancel(held + 100);
  EXPECT_EQ(Fetch(transport, Request(server.Url("/fast"))).body, "fast");

  // The count is read after the shutdown, so a callback that slipped in during either fetch or the
  // shutdown itself would still be seen.
  transport.Shutdown();
  EXPECT_EQ(calls->load(), 0);
}

TEST(WinHttpTransportTest, AfterShutdownNothingStarts) {
  WinHttpTransport transport;
  auto ran = std::make_shared<std::promise<void>>();
  // Shows first that a task does run on a live transport, so that the refusals below can be put
  // down to the shutdown.
  ASSERT_TRUE(transport.PostTask([ran] { ran->set_value(); }));
  ran->get_future().wait();
  transport.Shutdown();
  // A refused start reports itself by its return value alone; the callback fails the test if it is
  // called as well.
  EXPECT_EQ(transport.Start(Request("http://127.0.0.1:1/"),
                            [](const TransferResult&) { ADD_FAILURE(); }),
            NetworkTransport::kNoTransfer);
  EXPECT_FALSE(transport.PostTask([] { ADD_FAILURE(); }));
}

}  // namespace
}  // namespace velto::browser::net
namespace velto::browser::net {
namespace {

// Wine's WinHTTP (8.0) reports a certificate it refuses as a failed secure
// channel, without the secure-failure flags that Windows gives: the refusal
// and the unchecked retry are what this can check.
TEST(WinHttpTransportTest, RefusesAnUntrustedCertificateUnlessTold) {
  // A fresh server with a self-signed certificate, which no authority the client knows has signed.
  test::TlsServerProcess server;
  if (!server.ok()) {
    GTEST_SKIP() << "needs /bin/sh, openssl and python3 from the Linux side";
  }
  WinHttpTransport transport;
  TransferRequest checked = Request(server.Url("/checked"));
  checked.describe_certificate_errors = true;
  const TransferResult refused = Fetch(transport, std::move(checked));
  // Either code counts as a refusal, since how much the platform tells about the certificate
  // decides which one comes back.
  EXPECT_TRUE(refused.net_error == ERR_SSL_PROTOCOL_ERROR ||
              refused.net_error == ERR_CERT_AUTHORITY_INVALID)
      << refused.net_error;
  // The transfer ended before any response, so there is no status.
  EXPECT_EQ(refused.head.status, 0);

  // Same server and same transport, so the refusal before must not stop this one; the only setting
  // that lets it through is its own verify_tls.
  TransferRequest unchecked = Request(server.Url("/unchecked"));
  unchecked.verify_tls = false;
  // The server logs a request before answering it, so once this returns the log checked below
  // already holds its line.
  const TransferResult answered = Fetch(transport, std::move(unchecked));
  EXPECT_EQ(answered.net_error, 0);
  EXPECT_EQ(answered.head.status, 200);
  EXPECT_EQ(answered.body, "secure");
  // The refused transfer sent nothing.
  EXPECT_THAT(server.requests(), ElementsAre("GET /unchecked HTTP/1.1"));
}

}  // namespace
}  // namespace velto::browser::net
