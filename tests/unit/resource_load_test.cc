// The handler sequence over a transport the test drives: what the transport
// is asked, certificate errors, answers that come too late, and the
// transport of a build without HTTP.
#include "platform/browser/resource_load.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_task.h"
#include "platform/browser/net/network_transport.h"
#include "platform/browser/net/unavailable_transport.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log_for_testing.h"
#include "platform/common/url_util.h"
#include "tests/unit/browser_process_fixture.h"
#include "tests/unit/scripted_client.h"

namespace velto::browser {
namespace {

using net::NetworkTransport;
using net::TransferRequest;
using net::TransferResult;
using test::Get;
using test::ScriptedClient;
using ::testing::ElementsAre;

// Takes every transfer and answers only when the test says. Parses
// "scheme://host[:port]..." URLs, which is all the tests here use.
class FakeTransport : public NetworkTransport {
 public:
  // |changed| runs after each Start and Cancel, on the caller's thread.
  explicit FakeTransport(std::function<void()> changed)
      : changed_(std::move(changed)) {}

  std::optional<net::HttpUrl> ParseHttpUrl(
      const std::u16string& url16) const override {
    const std::string url = UTF16ToUTF8(url16);
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos) {
      return std::nullopt;
    }
    const std::string scheme = url.substr(0, scheme_end);
    const size_t host_start = scheme_end + 3;
    const size_t host_end = url.find_first_of(":/?#", host_start);
    // With no port, path or query, host_end is npos, and substr cuts the huge length that comes
    // out of the subtraction to the end of the string.
    const std::string host = url.substr(host_start, host_end - host_start);
    if (host.empty()) {
      return std::nullopt;
    }
    int port = scheme == "https" ? 443 : 80;
    // The npos test has to come first, since npos is no index into the string. atoi stops at the
    // first character that is no digit, so "8080/form" reads as 8080.
    if (host_end != std::string::npos && url[host_end] == ':') {
      port = std::atoi(url.c_str() + host_end + 1);
    }
    return net::HttpUrl{url, host, port,
                        scheme + "://" + host + ":" + std::to_string(port)};
  }

  // Records the request and returns. |done| stays in the entry until Answer takes it, so no answer
  // comes from inside Start.
  TransferId Start(TransferRequest request, Callback done) override {
    TransferId id = kNoTransfer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      id = next_id_++;
      transfers_.push_back({id, std::move(request), std::move(done)});
    }
    // Called outside the lock, because what |changed_| sets off may ask for count() or request(),
    // which take the same non-recursive mutex.
    changed_();
    return id;
  }

  // Notes the id and leaves the callback in place, so a test can still answer a transfer the load
  // has given up, as a late reply would.
  void Cancel(TransferId id) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancelled_.push_back(id);
    }
    changed_();
  }

  // There is no transport thread here: the task runs at once on the caller's thread, before
  // PostTask returns.
  bool PostTask(Task task) override {
    task();
    return true;
  }

  void Shutdown() override {}

  size_t count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transfers_.size();
  }
  // Returns a copy, because a later Start may make the vector move its entries. at() throws for a
  // transfer that has not been started yet.
  TransferRequest request(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transfers_.at(index).request;
  }
  TransferId id(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transfers_.at(index).id;
  }
  std::vector<TransferId> cancelled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
  }

  // Answers transfer |index| from the calling thread, as a transport's own
  // thread would.
  void Answer(size_t index, TransferResult result) {
    // Taken out under the lock and run after it: the callback may start the next transfer, say for
    // a redirect, and Start needs the same mutex.
    Callback done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done = std::move(transfers_.at(index).done);
    }
    ASSERT_TRUE(done) << "answered twice";
    done(std::move(result));
  }

 private:
  struct Transfer {
    TransferId id;
    TransferRequest request;
    Callback done;
  };

  // Set in the constructor and const from then on, so it is read without the mutex, which guards
  // the ids and lists below.
  const std::function<void()> changed_;
  mutable std::mutex mutex_;
  // Starts one past kNoTransfer, so the first transfer cannot be mistaken for none.
  TransferId next_id_ = kNoTransfer + 1;
  std::vector<Transfer> transfers_;
  std::vector<TransferId> cancelled_;
};

// net_error keeps its default, so the load sees an HTTP answer whatever the status is: a 401 made
// here is a response, not a failure.
TransferResult Response(int status,
                        net::WireHeaders headers = {},
                        std::string body = "") {
  TransferResult result;
  result.head.status = status;
  result.head.status_text = status == 200 ? "OK" : "Other";
  result.head.headers = std::move(headers);
  result.body = std::move(body);
  return result;
}

// The target goes into redirect_url and no Location header is added, so the load has to take the
// target from the transport and not from the headers.
TransferResult Redirect(const std::string& location) {
  TransferResult result = Response(302);
  result.redirect_url = location;
  return result;
}

// A transfer that ended without a response: the head keeps its defaults. The test that reads
// certificate names adds them to the result itself.
TransferResult Failure(int net_error) {
  TransferResult result;
  result.net_error = net_error;
  return result;
}

// Callbacks a client keeps to answer later, from whichever thread.
class HeldCallbacks {
 public:
  // Replaces both callbacks, so a client passes null for the kind it does not hold.
  void Hold(CefRefPtr<CefRequestCallback> request,
            CefRefPtr<CefAuthCallback> auth) {
    std::lock_guard<std::mutex> lock(mutex_);
    request_ = std::move(request);
    auth_ = std::move(auth);
  }
  bool holds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_ || auth_;
  }
  // Says yes to whatever is held.
  void AnswerAll() {
    // The callbacks are swapped out and answered after the lock is let go, since an answer runs
    // code outside this class. A second call finds nothing held and does nothing.
    CefRefPtr<CefRequestCallback> request;
    CefRefPtr<CefAuthCallback> auth;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request.swap(request_);
      auth.swap(auth_);
    }
    if (request) {
      request->Continue(true);
    }
    if (auth) {
      auth->Continue("user", "password");
    }
  }

 private:
  mutable std::mutex mutex_;
  CefRefPtr<CefRequestCallback> request_;
  CefRefPtr<CefAuthCallback> auth_;
};

// The line a ScriptedClient logs when a load ends. LoadComplete(UR_SUCCESS, 11) gives "io:
// OnResourceLoadComplete 1 11"; the default length fits loads that deliver no body.
std::string LoadComplete(cef_urlrequest_status_t status, int64_t length = 0) {
  return "io: OnResourceLoadComplete " + std::to_string(status) + " " +
         std::to_string(length);
}

// The test body runs the UI loop on its own thread, while loads start on the IO thread. What
// |done| hands across sits behind shared pointers, guarded by a mutex or an atomic, and Wake ends
// a UI run so that the body can look at the new state.
class ResourceLoadTest : public BrowserProcessTest {
 protected:
  void SetUp() override {
    BrowserProcessTest::SetUp();
    std::shared_ptr<TaskLoop> ui = context().shared_ui_loop();
    // The lambda holds the loop by shared pointer and does not touch the fixture, so a late Start
    // or Cancel still has something to post to.
    fake_ = std::make_shared<FakeTransport>([ui] { Wake(ui); });
  }

  void TearDown() override {
    // Where a test sets the count back to zero between its cases, this covers the last load alone.
    EXPECT_LE(*done_calls_, 1) << "done must run at most once";
    load_.reset();
    BrowserProcessTest::TearDown();
  }

  // Ends a UI loop run, so that RunUntil looks again.
  static void Wake(const std::shared_ptr<TaskLoop>& ui) {
    // Quit is posted and not called directly, since Wake is used from other threads too. A wake
    // that brings no news does no harm: RunUntil checks its condition and runs the loop again.
    ui->PostTask([ui] { ui->Quit(); });
  }

  // Starts one load over |transport| (the fake unless given) on the IO
  // thread.
  void Start(const FetchRequest& request,
             CefRefPtr<CefClient> client,
             const std::shared_ptr<NetworkTransport>& transport = nullptr,
             net::TransferTimeouts timeouts = {}) {
    LoadContext load_context;
    load_context.client = std::move(client);
    load_context.ask_redirect = ask_redirect_;
    load_context.cookie_jar = cookie_jar_;
    load_context.initiator = initiator_;
    // The initiator stands for the top frame as well, so every load started here comes from the
    // top document. With initiator_ unset, both are empty.
    load_context.top_frame_origin = initiator_;
    load_context.initiator_url = page_url_;
    load_context.top_frame_url = page_url_;
    load_context.security = security_;
    std::shared_ptr<TaskLoop> ui = context().shared_ui_loop();
    load_ = std::make_shared<ResourceLoad>(
        request, load_context, transport ? transport : fake_, timeouts,
        [ui, result = result_, calls = done_calls_,
         mutex = result_mutex_](FetchResult done) {
          {
            std::lock_guard<std::mutex> lock(*mutex);
            *result = std::move(done);
          }
          // The count goes up after the result is stored, so whoever sees it above zero finds the
          // result in place.
          ++*calls;
          Wake(ui);
        });
    // The task holds its own reference, so the load lives until it has been started even if load_
    // is replaced or reset meanwhile.
    NamedThreadLoop(TID_IO)->PostTask([load = load_] { load->Start(); });
  }

  // Runs the UI loop until |condition| holds; false if it never came.
  static bool RunUntil(const std::function<bool()>& condition) {
    // The condition is tested before the first run, so a state already reached returns at once.
    // The 20 seconds bound each run of the loop, not the whole wait, and after a timeout the
    // condition gets one last look.
    while (!condition()) {
      if (!RunUntilQuit(std::chrono::seconds(20))) {
        return condition();
      }
    }
    return true;
  }

  bool WaitForTransfers(size_t count) {
    // Asks for at least |count|: the fake does not remove transfers, so a test with several cases
    // waits for the old count plus one.
    return RunUntil([&] { return fake_->count() >= count; });
  }

  std::optional<FetchResult> WaitForResult() {
    // Relies on the count being zero when the load starts. *result_ is not cleared between loads,
    // so without that reset a second load's wait would return the first load's result at once.
    if (!RunUntil([&] { return *done_calls_ > 0; })) {
      return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(*result_mutex_);
    return *result_;
  }

  // Lets whatever the IO and UI threads were given run its course, so that
  // a reaction that should not come would have come.
  static void Settle() {
    // Each round sends a marker through the IO thread and then drains the UI loop. The second
    // round is for work that UI tasks of the first one post back to the IO thread.
    for (int round = 0; round < 2; ++round) {
      auto flushed = std::make_shared<std::atomic<bool>>(false);
      std::shared_ptr<TaskLoop> ui = context().shared_ui_loop();
      NamedThreadLoop(TID_IO)->PostTask([ui, flushed] {
        *flushed = true;
        Wake(ui);
      });
      ASSERT_TRUE(RunUntil([&] { return flushed->load(); }));
      context().ui_loop().RunUntilIdle();
    }
  }

  // Some tests put in a new fake for each case, so that indexes and counts start from zero again.
  // Start uses whichever is here at the time.
  std::shared_ptr<FakeTransport> fake_;
  std::function<void(const std::u16string&, std::function<void(bool)>)>
      ask_redirect_;
  // The jar the loads go through, and the document that asks for them.
  std::shared_ptr<CookieJar> cookie_jar_;
  std::optional<Origin> initiator_;
  std::u16string page_url_;
  WebSecuritySettings security_;
  std::shared_ptr<ResourceLoad> load_;
  std::shared_ptr<std::optional<FetchResult>> result_ =
      std::make_shared<std::optional<FetchResult>>();
  std::shared_ptr<std::mutex> result_mutex_ = std::make_shared<std::mutex>();
  std::shared_ptr<std::atomic<int>> done_calls_ =
      std::make_shared<std::atomic<int>>(0);
};

// --- What the transport is asked ------------------------------------------

// What goes on the wire is tested over HTTP (resource_loader_test.cc); this
// is what only the transport sees.
TEST_F(ResourceLoadTest, TheTransportGetsTheLoadsTimeoutsAndChecksTls) {
  FetchRequest request = Get("http://a.test:8080/form?x=1");
  request.method = u"POST";
  request.body = "a=1";
  net::TransferTimeouts timeouts;
  // Two different, unusual values, so that a swapped pair or a default left in place would show.
  timeouts.connect = std::chrono::milliseconds(1234);
  timeouts.total = std::chrono::milliseconds(5678);

  Start(request, nullptr, nullptr, timeouts);
  ASSERT_TRUE(WaitForTransfers(1));

  const TransferRequest sent = fake_->request(0);
  EXPECT_EQ(sent.url, "http://a.test:8080/form?x=1");
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body, "a=1");
  EXPECT_EQ(sent.timeouts.connect, timeouts.connect);
  EXPECT_EQ(sent.timeouts.total, timeouts.total);
  EXPECT_TRUE(sent.verify_tls);
  // Answered so that the load comes to its own end before tear-down.
  fake_->Answer(0, Response(200));
  ASSERT_TRUE(WaitForResult());
}

TEST_F(ResourceLoadTest, BodiesGoOnlyWithMethodsThatCarryThem) {
  const struct {
    const char16_t* method;
    bool sends_body;
  } kCases[] = {{u"GET", false},
                {u"HEAD", false},
                {u"POST", true},
                {u"PUT", true},
                {u"DELETE", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(UTF16ToUTF8(c.method));
    FetchRequest request = Get("http://a.test/");
    request.method = c.method;
    // Every case has a body. For GET and HEAD the load must leave it out, and the transport is
    // given an empty one.
    request.body = "payload";
    // The fake keeps its list over the cases, so this case's transfer sits at index |before|.
    const size_t before = fake_->count();
    Start(request, nullptr);
    ASSERT_TRUE(WaitForTransfers(before + 1));
    EXPECT_EQ(fake_->request(before).body, c.sends_body ? "payload" : "");
    fake_->Answer(before, Response(200));
    ASSERT_TRUE(WaitForResult());
    *done_calls_ = 0;
  }
}

TEST_F(ResourceLoadTest, OnlyAHandlerHasACertificateErrorDescribed) {
  for (const bool with_handler : {false, true}) {
    SCOPED_TRACE(with_handler);
    const size_t before = fake_->count();
    // The client is the one difference between the two rounds. Without it there is nobody to show
    // a certificate to, and the flag has to stay off.
    CefRefPtr<ScriptedClient> client =
        with_handler ? new ScriptedClient() : nullptr;
    Start(Get("https://a.test/"), client);
    ASSERT_TRUE(WaitForTransfers(before + 1));
    EXPECT_EQ(fake_->request(before).describe_certificate_errors, with_handler);
    fake_->Answer(before, Response(200));
    ASSERT_TRUE(WaitForResult());
    *done_calls_ = 0;
  }
}

// --- Certificate errors -----------------------------------------------------

TEST_F(ResourceLoadTest, TheHandlerSeesTheCertificateAndAllowsOnlyItsOrigin) {
  // One load makes four transfers: the failed one, its unchecked repeat, a redirect to b.test and
  // one back to a.test. The permission belongs to an origin and lasts for the load, so checking
  // comes back on for b.test and is off again for a.test.
  CefRefPtr<ScriptedClient> client(new ScriptedClient());
  client->certificate = [](cef_errorcode_t error,
                           const CefRefPtr<CefSSLInfo>& info,
                           const CefRefPtr<CefRequestCallback>& callback) {
    // The status this CefSSLInfo reports is the net error itself.
    EXPECT_EQ(info->GetCertStatus(), error);
    EXPECT_EQ(info->GetIssuerName().ToString(), "CN=Test CA");
    callback->Continue(true);
    return true;
  };
  Start(Get("https://a.test/start"), client);
  ASSERT_TRUE(WaitForTransfers(1));
  TransferResult expired = Failure(ERR_CERT_DATE_INVALID);
  expired.certificate_subject = "CN=a.test";
  expired.certificate_issuer = "CN=Test CA";
  fake_->Answer(0, expired);

  // Allowed: the same request again, unchecked.
  ASSERT_TRUE(WaitForTransfers(2));
  EXPECT_EQ(fake_->request(1).url, "https://a.test/start");
  EXPECT_FALSE(fake_->request(1).verify_tls);
  EXPECT_EQ(client->subject_name(), "CN=a.test");
  // Another origin is checked again; the allowed one is not.
  fake_->Answer(1, Redirect("https://b.test/next"));
  ASSERT_TRUE(WaitForTransfers(3));
  EXPECT_TRUE(fake_->request(2).verify_tls);
  fake_->Answer(2, Redirect("https://a.test/back"));
  ASSERT_TRUE(WaitForTransfers(4));
  EXPECT_FALSE(fake_->request(3).verify_tls);
  fake_->Answer(3, Response(200, {{"Content-Type", "text/html"}}, "ok"));

  const std::optional<FetchResult> result = WaitForResult();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error, 0);
  EXPECT_EQ(result->body, "ok");
  EXPECT_EQ(UTF16ToUTF8(result->final_url), "https://a.test/back");
  // Index 0 holds OnBeforeResourceLoad. There is no OnBeforeBrowse ahead of it, because this is
  // not a frame load.
  EXPECT_EQ(client->events()[1], "ui: OnCertificateError " +
                                     std::to_string(ERR_CERT_DATE_INVALID) +
                                     " https://a.test/start");
}

// A navigation's frame has its say on a redirect once the client has let it
// through; its no stops the load there.
TEST_F(ResourceLoadTest, TheFrameIsAskedAboutARedirectAfterTheClient) {
  for (const bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "followed" : "stopped");
    *done_calls_ = 0;
    const size_t transfers_before = fake_->count();
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    auto asked = std::make_shared<std::vector<std::string>>();
    // Copies the client's events at the moment of the question and puts the frame's own line after
    // them. The order can then be read off the end of the list: next to last is what the client
    // heard last, and last is the URL the frame was asked about.
    ask_redirect_ = [client, asked, follow](const std::u16string& url,
                                            std::function<void(bool)> answer) {
      // What the client had heard by then, and the URL the frame is asked.
      *asked = client->events();
      asked->push_back("frame: " + UTF16ToUTF8(url));
      answer(follow);
    };
    Start(Get("https://a.test/start", RT_MAIN_FRAME), client);
    ASSERT_TRUE(WaitForTransfers(transfers_before + 1));
    fake_->Answer(transfers_before, Redirect("https://a.test/next"));
    if (follow) {
      ASSERT_TRUE(WaitForTransfers(transfers_before + 2));
      EXPECT_EQ(fake_->request(transfers_before + 1).url,
                "https://a.test/next");
      fake_->Answer(transfers_before + 1, Response(200, {}, "ok"));
    }
    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, follow ? 0 : ERR_ABORTED);
    // A stopped load reports the redirect's target too, not the URL it started from.
    EXPECT_EQ(UTF16ToUTF8(result->final_url), "https://a.test/next");
    ASSERT_GE(asked->size(), 2u);
    EXPECT_EQ((*asked)[asked->size() - 2],
              "ui: OnBeforeBrowse https://a.test/next redirect read-only");
    EXPECT_EQ(asked->back(), "frame: https://a.test/next");
    if (!follow) {
      EXPECT_EQ(client->events().back(), LoadComplete(UR_CANCELED));
      EXPECT_EQ(fake_->count(), transfers_before + 1);
    }
  }
  // The stored lambda holds a reference to the last client; clearing it lets that go before
  // tear-down.
  ask_redirect_ = nullptr;
}

TEST_F(ResourceLoadTest, ARefusedCertificateFailsWithItsOwnError) {
  const int kErrors[] = {ERR_CERT_COMMON_NAME_INVALID, ERR_CERT_DATE_INVALID,
                         ERR_CERT_REVOKED, ERR_CERT_WEAK_KEY};
  for (const int error : kErrors) {
    SCOPED_TRACE(error);
    const size_t before = fake_->count();
    // This client has no script for certificates, which amounts to a no: it is asked, and the load
    // fails. The code must then come out as it went in, not as ERR_ABORTED or one general
    // certificate error.
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    Start(Get("https://a.test/"), client);
    ASSERT_TRUE(WaitForTransfers(before + 1));
    fake_->Answer(before, Failure(error));

    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, error);
    // No second transfer, since the unchecked repeat is for certificates the handler allowed.
    EXPECT_EQ(fake_->count(), before + 1);
    EXPECT_THAT(client->events(),
                ElementsAre("io: OnBeforeResourceLoad GET https://a.test/",
                            "ui: OnCertificateError " + std::to_string(error) +
                                " https://a.test/",
                            LoadComplete(UR_FAILED)));
    *done_calls_ = 0;
  }
}

// --- Cookies
// ------------------------------------------------------------------

// A redirect's Set-Cookie is stored and goes to the next request; no
// Set-Cookie reaches the renderer; the log never shows a cookie's value.
TEST_F(ResourceLoadTest, CookiesComeWithEveryResponseAndGoWithEveryRequest) {
  TraceSinkForTesting trace;
  cookie_jar_ = std::make_shared<CookieJar>();
  initiator_ = Origin::FromUrl("http://a.test/page");
  ASSERT_EQ(cookie_jar_->SetFromLine("http://a.test/", "old=1",
                                     CookieAccess{SameSiteContext::kStrict}),
            CookieSetStatus::kStored);
  FetchRequest request = Get("http://a.test/first");
  request.type = RT_SCRIPT;
  request.credentials = CredentialsMode::kInclude;
  // The page's own Cookie header has to vanish, as the cookies sent come from the jar. X-Page
  // shows that ordinary headers stay.
  request.headers = {{u"Cookie", u"page=1"}, {u"X-Page", u"1"}};
  Start(request, nullptr);
  ASSERT_TRUE(WaitForTransfers(1));
  EXPECT_THAT(
      fake_->request(0).headers,
      ElementsAre(std::pair<std::string, std::string>("X-Page", "1"),
                  std::pair<std::string, std::string>("Cookie", "old=1")));
  TransferResult redirect = Redirect("http://a.test/second");
  redirect.head.headers = {{"Set-Cookie", "hop=2; HttpOnly"}};
  fake_->Answer(0, std::move(redirect));
  ASSERT_TRUE(WaitForTransfers(2));
  // The Cookie line is built anew for the second hop, so the redirect's hop=2 joins old=1.
  // HttpOnly hides a cookie from scripts, not from requests.
  EXPECT_THAT(fake_->request(1).headers,
              ElementsAre(std::pair<std::string, std::string>("X-Page", "1"),
                          std::pair<std::string, std::string>("Cookie",
                                                              "old=1; hop=2")));
  // "set-cookie" in lower case shows that the name is matched without regard to case. Set-Cookie2
  // is kept from the renderer as well but stores nothing, so the jar ends up with old, hop and
  // last and no legacy.
  fake_->Answer(1, Response(200,
                            {{"Content-Type", "text/javascript"},
                             {"set-cookie", "last=3"},
                             {"Set-Cookie2", "legacy=4"}},
                            "ok"));
  const std::optional<FetchResult> result = WaitForResult();
  ASSERT_TRUE(result);
  EXPECT_THAT(result->headers,
              ElementsAre(std::pair<std::u16string, std::u16string>(
                  u"Content-Type", u"text/javascript")));
  EXPECT_TRUE(result->cors_same_origin);
  EXPECT_EQ(cookie_jar_->CookieHeader("http://a.test/",
                                      CookieAccess{SameSiteContext::kStrict}),
            "old=1; hop=2; last=3");

  const std::vector<nlohmann::json> sent = trace.EventsNamed("request");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1]["headers"].dump(),
            R"([["X-Page","1"],["Cookie","[redacted]"]])");
  const std::vector<nlohmann::json> set = trace.EventsNamed("cookie.set");
  // One event each for hop and last. old=1 went into the jar by a direct SetFromLine and left
  // none, though the sink was already in place.
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0]["name"], "hop");
  EXPECT_EQ(set[0]["status"], "stored");
  EXPECT_EQ(set[1]["url"], "http://a.test/second");
  // The raw line "hop=2; HttpOnly" would bring "2;" into the event, so its absence shows that the
  // value was left out.
  EXPECT_EQ(set[0].dump().find("2;"), std::string::npos);
}

// --- What a renderer cannot loosen -----------------------------------------

// The mode an XMLHttpRequest runs in, its Origin and the headers the
// browser keeps for itself are the browser's to set: a renderer that names
// another mode or sends them itself reads nothing more.
TEST_F(ResourceLoadTest, ARendererCannotLoosenTheCorsCheck) {
  initiator_ = Origin::FromUrl("http://a.test/page");
  // The cases differ in what the renderer claims about its request; what is sent and what comes
  // back must be the same in all of them.
  const struct {
    const char* label;
    RequestMode mode;
    HeaderList headers;
  } cases[] = {
      {"no-cors", RequestMode::kNoCors, {}},
      {"navigate", RequestMode::kNavigate, {}},
      {"its own Origin and Cookie",
       RequestMode::kCors,
       {{u"Origin", u"http://b.test"}, {u"Cookie", u"sid=1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh fake lets each case use index 0.
    fake_ = std::make_shared<FakeTransport>(
        [ui = context().shared_ui_loop()] { Wake(ui); });
    *done_calls_ = 0;
    FetchRequest request = Get("http://b.test/secret");
    request.type = RT_XHR;
    request.mode = c.mode;
    request.headers = c.headers;
    Start(request, nullptr);
    ASSERT_TRUE(WaitForTransfers(1));
    // The browser's own Origin is the single header in each case. The first two get it although
    // their mode is not kCors, and in the last one it takes the place of the renderer's Origin,
    // while the Cookie is dropped.
    EXPECT_THAT(fake_->request(0).headers,
                ElementsAre(std::pair<std::string, std::string>(
                    "Origin", "http://a.test")));
    fake_->Answer(0, Response(200, {{"Content-Type", "text/plain"}}, "top"));
    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    // The transport delivered "top", yet without Access-Control-Allow-Origin the renderer gets an
    // error and an empty body. The request did go out: this GET is judged by its answer.
    EXPECT_EQ(result->error, ERR_FAILED);
    EXPECT_EQ(result->body, "");
    EXPECT_EQ(result->console_error,
              u"Access to XMLHttpRequest at 'http://b.test/secret' from "
              u"origin 'http://a.test' has been blocked by CORS policy: No "
              u"'Access-Control-Allow-Origin' header is present on the "
              u"requested resource.");
  }
}

// Methods no page may send and files no web page may read never reach a
// transport or the disk.
TEST_F(ResourceLoadTest, ForbiddenMethodsAndFilesGoNowhere) {
  initiator_ = Origin::FromUrl("http://a.test/page");
  // The process id in the name keeps test processes that run side by side from sharing the file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("velto-cors-secret-" + std::to_string(getpid()));
  std::ofstream(file) << "top secret";
  // "track" in lower case shows that the ban ignores case. Methods fail as invalid arguments,
  // while the file, asked for by a web page, fails with ERR_FAILED.
  const struct {
    const char* label;
    std::string url;
    const char16_t* method;
    int error;
  } cases[] = {
      {"TRACE", "http://a.test/x", u"TRACE", ERR_INVALID_ARGUMENT},
      {"track", "http://a.test/x", u"track", ERR_INVALID_ARGUMENT},
      {"a file", "file://" + file.string(), u"GET", ERR_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    *done_calls_ = 0;
    FetchRequest request = Get(c.url);
    request.type = RT_XHR;
    request.method = c.method;
    Start(request, nullptr);
    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, c.error);
    EXPECT_EQ(result->body, "");
  }
  // One fake serves all the cases, so a count of zero covers each of them.
  EXPECT_EQ(fake_->count(), 0u);
  std::filesystem::remove(file);
}

// An https page's insecure scripts never reach the network; its images do,
// with a warning, as its scripts do once the setting allows them.
TEST_F(ResourceLoadTest, MixedContentIsBlockedBeforeTheNetwork) {
  initiator_ = Origin::FromUrl("https://a.test/page");
  page_url_ = u"https://a.test/page";
  const std::u16string start =
      u"Mixed Content: The page at 'https://a.test/page' was loaded over "
      u"HTTPS, but requested an insecure ";
  // A case expects either an error or a warning, not both: a blocked load explains itself in the
  // error, and one that is let through only warns.
  const struct {
    const char* label;
    cef_resource_type_t type;
    bool allow_insecure;
    bool sent;
    std::u16string error;
    std::u16string warning;
  } cases[] = {
      {"script", RT_SCRIPT, false, false,
       start +
           u"script 'http://cdn.test/x'. This request has been blocked; the "
           u"content must be served over HTTPS.",
       u""},
      {"image", RT_IMAGE, false, true, u"",
       start + u"image 'http://cdn.test/x'. This content should also be "
               u"served over HTTPS."},
      {"script, insecure content allowed", RT_SCRIPT, true, true, u"",
       start + u"script 'http://cdn.test/x'. This content should also be "
               u"served over HTTPS."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fake_ = std::make_shared<FakeTransport>(
        [ui = context().shared_ui_loop()] { Wake(ui); });
    *done_calls_ = 0;
    // Start copies security_ into the load's context, so it has to be set before Start.
    security_.allow_running_insecure_content = c.allow_insecure;
    FetchRequest request = Get("http://cdn.test/x");
    request.type = c.type;
    Start(request, nullptr);
    if (c.sent) {
      ASSERT_TRUE(WaitForTransfers(1));
      fake_->Answer(0, Response(200, {}, "x"));
    }
    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(fake_->count(), c.sent ? 1u : 0u);
    // A blocked load ends with ERR_ABORTED and no transfer, but |done| still has to run, or
    // WaitForResult would time out.
    EXPECT_EQ(result->error, c.sent ? 0 : ERR_ABORTED);
    EXPECT_EQ(result->console_error, c.error);
    EXPECT_EQ(result->console_warning, c.warning);
  }
}

// --- Answers that come too late ---------------------------------------------

TEST_F(ResourceLoadTest, AnswersAfterAnAbortChangeNothing) {
  // The points at which a load waits for somebody else. Each case brings a load to one of them,
  // aborts it there, and then delivers the answer it was waiting for.
  enum class Pending {
    kBeforeBrowse,
    kBeforeResourceLoad,
    kTransfer,
    kCertificate,
    kCredentials,
  };
  const struct {
    const char* what;
    Pending pending;
  } kCases[] = {
      {"OnBeforeBrowse", Pending::kBeforeBrowse},
      {"OnBeforeResourceLoad's callback", Pending::kBeforeResourceLoad},
      {"the transfer", Pending::kTransfer},
      {"OnCertificateError's callback", Pending::kCertificate},
      {"GetAuthCredentials's callback", Pending::kCredentials},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    *done_calls_ = 0;
    const size_t transfers_before = fake_->count();
    const size_t cancels_before = fake_->cancelled().size();
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    // What the client holds on to, to answer after the abort; the handlers
    // run on the IO and UI threads.
    auto held = std::make_shared<HeldCallbacks>();
    std::shared_ptr<TaskLoop> ui = context().shared_ui_loop();
    // Runs on the UI thread, which is the test's own, so load_ can be used here. Returning false
    // would let the load go on, but by then the abort has ended it.
    client->before_browse = [this](const CefRefPtr<CefRequest>&, bool) {
      // Aborted while the handler decides.
      load_->Abort();
      return false;
    };
    client->before_resource_load =
        [&c, held, ui](const CefRefPtr<CefRequest>&,
                       const CefRefPtr<CefRequestCallback>& callback) {
          // The other cases need the load to get past this handler, so for them it answers at
          // once.
          if (c.pending != Pending::kBeforeResourceLoad) {
            return RV_CONTINUE;
          }
          held->Hold(callback, nullptr);
          Wake(ui);
          return RV_CONTINUE_ASYNC;
        };
    client->certificate = [held, ui](
                              cef_errorcode_t, const CefRefPtr<CefSSLInfo>&,
                              const CefRefPtr<CefRequestCallback>& callback) {
      held->Hold(callback, nullptr);
      Wake(ui);
      return true;
    };
    client->auth = [held, ui](const ScriptedClient::AuthQuestion&,
                              const CefRefPtr<CefAuthCallback>& callback) {
      held->Hold(nullptr, callback);
      Wake(ui);
      return true;
    };
    // before_browse is installed in every case and aborts whatever load reaches it. It is asked
    // for frames alone, so the other cases load a sub-resource to stay clear of it.
    const bool frame = c.pending == Pending::kBeforeBrowse;
    Start(Get("https://a.test/", frame ? RT_MAIN_FRAME : RT_SUB_RESOURCE),
          client);

    switch (c.pending) {
      // Nothing to wait for: the abort happens inside the handler, while WaitForResult runs the UI
      // loop.
      case Pending::kBeforeBrowse:
        break;
      case Pending::kBeforeResourceLoad:
        ASSERT_TRUE(RunUntil([&] { return held->holds(); }));
        break;
      case Pending::kTransfer:
        ASSERT_TRUE(WaitForTransfers(transfers_before + 1));
        break;
      case Pending::kCertificate:
        ASSERT_TRUE(WaitForTransfers(transfers_before + 1));
        fake_->Answer(transfers_before, Failure(ERR_CERT_AUTHORITY_INVALID));
        ASSERT_TRUE(RunUntil([&] { return held->holds(); }));
        break;
      case Pending::kCredentials:
        ASSERT_TRUE(WaitForTransfers(transfers_before + 1));
        fake_->Answer(transfers_before,
                      Response(401, {{"WWW-Authenticate", "Basic realm=r"}}));
        ASSERT_TRUE(RunUntil([&] { return held->holds(); }));
        break;
    }
    if (!frame) {
      load_->Abort();
    }
    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, ERR_ABORTED);
    // Taken once the result is in, to be compared with the state after the late answers have run
    // their course.
    const std::vector<std::string> events_at_abort = client->events();
    const size_t transfers_at_abort = fake_->count();

    // The late answers: each would move a live load on.
    held->AnswerAll();
    // The fake keeps the callback of a cancelled transfer, so this reaches the load just as a real
    // late reply would.
    if (c.pending == Pending::kTransfer) {
      fake_->Answer(transfers_before, Response(200, {}, "late"));
    }
    Settle();

    // Only a transfer still under way is the transport's to drop.
    const std::vector<NetworkTransport::TransferId> cancelled =
        fake_->cancelled();
    // In the certificate and credentials cases the transfer had been answered before the abort,
    // and in the two handler cases before them none was started, so there the transport has
    // nothing to cancel.
    if (c.pending == Pending::kTransfer) {
      ASSERT_EQ(cancelled.size(), cancels_before + 1);
      EXPECT_EQ(cancelled.back(), fake_->id(transfers_before));
    } else {
      EXPECT_EQ(cancelled.size(), cancels_before);
    }
    EXPECT_EQ(*done_calls_, 1);
    EXPECT_EQ(client->events(), events_at_abort);
    EXPECT_EQ(fake_->count(), transfers_at_abort);
    load_.reset();
  }
}

// --- A build without an HTTP library ----------------------------------------

class UnavailableTransportTest : public ResourceLoadTest {
 protected:
  std::shared_ptr<net::UnavailableTransport> transport_ =
      std::make_shared<net::UnavailableTransport>();
};

TEST_F(UnavailableTransportTest, HttpLoadsFailAfterTheHandlers) {
  // Whatever the URL holds beyond its scheme: nothing reads it.
  for (const char* url :
       {"http://example.test/", "https://example.test:8443/x", "http://"}) {
    SCOPED_TRACE(url);
    *done_calls_ = 0;
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    Start(Get(url, RT_MAIN_FRAME), client, transport_);

    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(result->error_text, u"ERR_NOT_IMPLEMENTED");
    EXPECT_EQ(UTF16ToUTF8(result->final_url), url);
    EXPECT_THAT(
        client->events(),
        ElementsAre(std::string("ui: OnBeforeBrowse ") + url + " read-only",
                    std::string("io: OnBeforeResourceLoad GET ") + url,
                    LoadComplete(UR_FAILED)));
  }
}

TEST_F(UnavailableTransportTest, FilesStillLoadThroughEveryHandler) {
  std::string directory =
      (std::filesystem::temp_directory_path() / "velto_load_XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
  ASSERT_TRUE(mkdtemp(directory.data()));
  std::ofstream(directory + "/page.html") << "<b>disk</b>";
  const std::string url = UTF16ToUTF8(PathToFileUrl(directory + "/page.html"));
  CefRefPtr<ScriptedClient> client(new ScriptedClient());

  Start(Get(url, RT_MAIN_FRAME), client, transport_);
  const std::optional<FetchResult> result = WaitForResult();
  // Removed before the assertions, because a failed ASSERT leaves the test at once and the
  // directory would stay behind.
  std::filesystem::remove_all(directory);

  ASSERT_TRUE(result);
  EXPECT_EQ(result->error, 0);
  EXPECT_EQ(result->body, "<b>disk</b>");
  EXPECT_EQ(result->mime_type, u"text/html");
  // A file gets status 200 and the handler sequence of an HTTP load, although this transport can
  // do no HTTP. 11 is the length of "<b>disk</b>".
  EXPECT_THAT(client->events(),
              ElementsAre("ui: OnBeforeBrowse " + url + " read-only",
                          "io: OnBeforeResourceLoad GET " + url,
                          "io: OnResourceResponse 200 text/html",
                          LoadComplete(UR_SUCCESS, 11)));
}

TEST_F(UnavailableTransportTest, OnceShutDownEveryLoadIsAborted) {
  // Shut down before any load begins. A load still asks OnBeforeResourceLoad and then ends as
  // cancelled, where a running transport would give ERR_NOT_IMPLEMENTED for http. The file load
  // ends the same way, so files need the transport to be running too.
  transport_->Shutdown();
  for (const char* url : {"http://example.test/", "file:///etc/hostname"}) {
    SCOPED_TRACE(url);
    *done_calls_ = 0;
    CefRefPtr<ScriptedClient> client(new ScriptedClient());
    Start(Get(url), client, transport_);

    const std::optional<FetchResult> result = WaitForResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, ERR_ABORTED);
    EXPECT_THAT(client->events(),
                ElementsAre(std::string("io: OnBeforeResourceLoad GET ") + url,
                            LoadComplete(UR_CANCELED)));
  }
}

}  // namespace
}  // namespace velto::browser
