// What the libcurl transport does beyond carrying a request, which the
// loader's tests over HTTP see only from outside: cancelling, and reading a
// refused certificate only when asked.
#include "platform/browser/net/curl/curl_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "include/internal/cef_types.h"
#include "platform/common/string_util.h"
#include "tests/support/http_test_server.h"
#include "tests/support/tls_test_server.h"

namespace velto::browser::net {
namespace {

using test::HttpTestServer;
using test::TlsTestServer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Gives the request the normalized address. If parsing fails the expectation reports it, and the
// raw text is used so that the empty optional is not read.
TransferRequest Get(CurlTransport& transport, const std::string& url) {
  std::optional<HttpUrl> parsed = transport.ParseHttpUrl(UTF8ToUTF16(url));
  EXPECT_TRUE(parsed) << url;
  TransferRequest request;
  request.url = parsed ? parsed->url : url;
  return request;
}

// Starts |request| and returns what it gives back.
TransferResult Fetch(CurlTransport& transport, TransferRequest request) {
  // A promise cannot be copied, so it is shared: the callback stays copyable, and the promise
  // lives as long as either side needs it.
  auto result = std::make_shared<std::promise<TransferResult>>();
  std::future<TransferResult> future = result->get_future();
  EXPECT_NE(transport.Start(std::move(request),
                            [result](TransferResult done) {
                              result->set_value(std::move(done));
                            }),
            NetworkTransport::kNoTransfer);
  // Blocks until the callback has run, which therefore has to happen on another thread.
  return future.get();
}

TEST(CurlTransportTest, ParsesHttpUrls) {
  CurlTransport transport;
  // A missing port becomes the scheme's default, 80 for http, and the origin spells it out. A
  // missing path becomes "/".
  const struct {
    const char* url;
    const char* normalized;
    const char* host;
    int port;
    const char* origin;
  } kCases[] = {
      {"http://example.test/a?b", "http://example.test/a?b", "example.test", 80,
       "http://example.test:80"},
      {"https://example.test:8443", "https://example.test:8443/",
       "example.test", 8443, "https://example.test:8443"},
      {"http://127.0.0.1:1/", "http://127.0.0.1:1/", "127.0.0.1", 1,
       "http://127.0.0.1:1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    const std::optional<HttpUrl> parsed =
        transport.ParseHttpUrl(UTF8ToUTF16(c.url));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->url, c.normalized);
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
    EXPECT_EQ(parsed->origin, c.origin);
  }
  for (const char16_t* url :
       {u"http://", u"http://exa mple/", u"https://[::1/", u"not a url"}) {
    EXPECT_FALSE(transport.ParseHttpUrl(url)) << UTF16ToUTF8(url);
  }
  EXPECT_FALSE(transport.ParseHttpUrl(std::u16string(u"http://a\0b/", 11)));
}

TEST(CurlTransportTest, ACancelledTransferNeverCallsBack) {
  HttpTestServer server;
  server.Route("/fast", HttpTestServer::Text(200, "OK", "fast"));
  // Two gates control the held request: arrived tells the test that the server has it, and
  // released keeps the handler from answering until the test allows it. The handler may run only
  // once, since a promise can be set only once.
  auto arrived = std::make_shared<std::promise<void>>();
  std::future<void> arrival = arrived->get_future();
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  server.Route("/held", [arrived, released](const HttpTestServer::Request&) {
    arrived->set_value();
    released.wait();
    return HttpTestServer::Text(200, "OK", "too late");
  });
  CurlTransport transport;
  auto calls = std::make_shared<std::atomic<int>>(0);
  // The counter is atomic because a callback would run on the transport's thread while the test
  // reads it on its own.
  auto count = [calls](const TransferResult&) { ++*calls; };

  // Queued: the worker is busy with a task until the cancel has been made.
  auto busy = std::make_shared<std::promise<void>>();
  std::shared_future<void> idle = busy->get_future().share();
  auto entered = std::make_shared<std::promise<void>>();
  ASSERT_TRUE(transport.PostTask([entered, idle] {
    entered->set_value();
    idle.wait();
  }));
  // Without this wait the transfer could be picked up before the blocking task, and the cancel
  // would no longer meet a queued one.
  entered->get_future().wait();
  // Nothing listens on this port, so a transfer that escaped the cancel would fail quickly, and
  // that failure would be counted as a call.
  const auto queued = transport.Start(
      Get(transport,
          "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort())),
      count);
  ASSERT_NE(queued, NetworkTransport::kNoTransfer);
  transport.Cancel(queued);
  // The worker is let go only after the cancel, which fixes the order the case depends on.
  busy->set_value();

  // Under way: the server has the request.
  const auto held = transport.Start(Get(transport, server.Url("/held")), count);
  arrival.wait();
  transport.Cancel(held);
  // A transfer started after a cancel is added after the cancel is done.
  EXPECT_EQ(Fetch(transport, Get(transport, server.Url("/fast"))).body, "fast");
  // Lets the handler return; its answer is for a transfer that has already been cancelled.
  release->set_value();
  // Unknown and finished ids are no one's.
  transport.Cancel(NetworkTransport::kNoTransfer);
  // Far beyond the few ids handed out so far. The fetch that follows shows that such cancels do
  // not disturb later transfers.
  transport.Cancel(held + 100);
  EXPECT_EQ(Fetch(transport, Get(transport, server.Url("/fast"))).body, "fast");

  // The count is read after the shutdown so that it covers the whole life of the transport.
  transport.Shutdown();
  EXPECT_EQ(calls->load(), 0);
}

TEST(CurlTransportTest, AfterShutdownNothingStarts) {
  CurlTransport transport;
  transport.Shutdown();
  // Parsing an address still works after the shutdown; only starting is refused, and the callback
  // is dropped without being called.
  EXPECT_EQ(transport.Start(Get(transport, "http://127.0.0.1:1/"),
                            [](const TransferResult&) { ADD_FAILURE(); }),
            NetworkTransport::kNoTransfer);
  EXPECT_FALSE(transport.PostTask([] { ADD_FAILURE(); }));
}

TEST(CurlTransportTest, ACertificateErrorIsDescribedOnlyWhenAsked) {
  TlsTestServer server;
  if (!server.ok()) {
    GTEST_SKIP() << "needs the openssl command and python3's ssl module";
  }
  CurlTransport transport;
  // The same server and transport serve both rounds, and the error code must be the same in each:
  // asking for the description adds details but does not change the outcome.
  for (const bool describe : {false, true}) {
    SCOPED_TRACE(describe);
    TransferRequest request = Get(transport, server.Url("/"));
    request.describe_certificate_errors = describe;
    const TransferResult result = Fetch(transport, std::move(request));
    EXPECT_EQ(result.net_error, ERR_CERT_AUTHORITY_INVALID);
    if (describe) {
      // The test certificate names localhost as both its subject and its issuer.
      EXPECT_THAT(result.certificate_subject, HasSubstr("localhost"));
      EXPECT_THAT(result.certificate_issuer, HasSubstr("localhost"));
    } else {
      EXPECT_THAT(result.certificate_subject, IsEmpty());
      EXPECT_THAT(result.certificate_issuer, IsEmpty());
    }
  }
  // Neither the refused transfer nor the probe sends a request.
  EXPECT_THAT(server.requests(), IsEmpty());
}

}  // namespace
}  // namespace velto::browser::net
