/*
 * Checks the browser's CORS decisions by feeding them literal headers and URLs and comparing the
 * console text that results, so a change of wording fails here as surely as a change of rule. The
 * first tests cover the access check on a response, redirect targets and the filtering of headers
 * a script may read. The next ones turn preflight responses into a result or an error, then ask
 * that result about a method and header names. The last group stores such results in a cache whose
 * clock is a variable the tests move by hand, so nothing sleeps.
 */
#include "platform/browser/cors/cors_check.h"

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/cors/cors_error.h"
#include "platform/browser/cors/preflight_cache.h"
#include "platform/browser/cors/preflight_result.h"

namespace velto::browser::cors {
namespace {

constexpr char kOrigin[] = "http://a.test:8000";

// What the console says of |error| for an XMLHttpRequest, or "" when the
// response may be read.
std::string Reason(const std::optional<CorsErrorStatus>& error) {
  // An empty string stands for "no error", so a table row with an empty reason expects the check
  // to pass. The resource type matters because the credentials messages gain a sentence about
  // withCredentials for RT_XHR.
  return error ? CorsErrorReason(*error, RT_XHR) : "";
}

// Runs rows of response headers against a requesting origin. Several rows pin which complaint is
// chosen: "* *" and a repeated field are reported as multiple values even when both copies match
// the origin, while a single "a.test" is an invalid value. "null" is compared like other origins,
// so it passes for an opaque origin and is merely unequal for a tuple one.
TEST(CorsCheckTest, AllowOriginAndCredentials) {
  const std::string wildcard_with_credentials =
      "The value of the 'Access-Control-Allow-Origin' header in the response "
      "must not be the wildcard '*' when the request's credentials mode is "
      "'include'. The credentials mode of requests initiated by the "
      "XMLHttpRequest is controlled by the withCredentials attribute.";
  const struct {
    const char* label;
    net::WireHeaders headers;
    const char* origin;
    // Stands for credentials mode 'include'. When true, the wildcard is refused and
    // Access-Control-Allow-Credentials must be exactly "true"; "True" fails because case counts.
    bool credentials;
    std::string reason;
  } kCases[] = {
      {"exact origin",
       {{"Access-Control-Allow-Origin", kOrigin}},
       kOrigin,
       false,
       ""},
      {"wildcard", {{"access-control-allow-origin", "*"}}, kOrigin, false, ""},
      {"no header",
       {},
       kOrigin,
       false,
       "No 'Access-Control-Allow-Origin' header is present on the requested "
       "resource."},
      {"another origin",
       {{"Access-Control-Allow-Origin", "http://b.test"}},
       kOrigin,
       false,
       "The 'Access-Control-Allow-Origin' header has a value 'http://b.test' "
       "that is not equal to the supplied origin."},
      {"the origin with a slash",
       {{"Access-Control-Allow-Origin", "http://a.test:8000/"}},
       kOrigin,
       false,
       "The 'Access-Control-Allow-Origin' header has a value "
       "'http://a.test:8000/' that is not equal to the supplied origin."},
      {"two fields",
       {{"Access-Control-Allow-Origin", kOrigin},
        {"Access-Control-Allow-Origin", kOrigin}},
       kOrigin,
       false,
       "The 'Access-Control-Allow-Origin' header contains multiple values "
       "'http://a.test:8000, http://a.test:8000', but only one is allowed."},
      {"a list",
       {{"Access-Control-Allow-Origin", "* *"}},
       kOrigin,
       false,
       "The 'Access-Control-Allow-Origin' header contains multiple values "
       "'* *', but only one is allowed."},
      {"not an origin",
       {{"Access-Control-Allow-Origin", "a.test"}},
       kOrigin,
       false,
       "The 'Access-Control-Allow-Origin' header contains the invalid value "
       "'a.test'."},
      {"null for an opaque origin",
       {{"Access-Control-Allow-Origin", "null"}},
       "null",
       false,
       ""},
      {"null for a tuple",
       {{"Access-Control-Allow-Origin", "null"}},
       kOrigin,
       false,
       "The 'Access-Control-Allow-Origin' header has a value 'null' that is "
       "not equal to the supplied origin."},
      {"credentials, exact and true",
       {{"Access-Control-Allow-Origin", kOrigin},
        {"Access-Control-Allow-Credentials", "true"}},
       kOrigin,
       true,
       ""},
      {"credentials without the second header",
       {{"Access-Control-Allow-Origin", kOrigin}},
       kOrigin,
       true,
       "The value of the 'Access-Control-Allow-Credentials' header in the "
       "response is '' which must be 'true' when the request's credentials "
       "mode is 'include'. The credentials mode of requests initiated by the "
       "XMLHttpRequest is controlled by the withCredentials attribute."},
      {"credentials, True",
       {{"Access-Control-Allow-Origin", kOrigin},
        {"Access-Control-Allow-Credentials", "True"}},
       kOrigin,
       true,
       "The value of the 'Access-Control-Allow-Credentials' header in the "
       "response is 'True' which must be 'true' when the request's "
       "credentials mode is 'include'. The credentials mode of requests "
       "initiated by the XMLHttpRequest is controlled by the withCredentials "
       "attribute."},
      {"credentials and a wildcard",
       {{"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Credentials", "true"}},
       kOrigin,
       true,
       wildcard_with_credentials},
      // Without credentials the second header means nothing.
      {"no credentials, false",
       {{"Access-Control-Allow-Origin", kOrigin},
        {"Access-Control-Allow-Credentials", "false"}},
       kOrigin,
       false,
       ""},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed label tells which row failed.
  for (const auto& c : kCases) {
    EXPECT_EQ(Reason(CheckCorsAccess(c.headers, c.origin, c.credentials)),
              c.reason)
        << c.label;
  }
}

TEST(CorsCheckTest, TheConsoleLineNamesTheUrlTheRedirectAndTheOrigin) {
  // Built from the error code alone, which leaves the text without the preflight prefix.
  const CorsErrorStatus missing(CorsError::kMissingAllowOriginHeader);
  // Both URLs are equal here, so the message has no redirect clause.
  EXPECT_EQ(CorsErrorMessage(missing, RT_XHR, "http://b.test/x",
                             "http://b.test/x", kOrigin),
            "Access to XMLHttpRequest at 'http://b.test/x' from origin "
            "'http://a.test:8000' has been blocked by CORS policy: No "
            "'Access-Control-Allow-Origin' header is present on the requested "
            "resource.");
  // The first URL is where the request ended and the second where it began; because they differ,
  // the "(redirected from ...)" part appears.
  EXPECT_EQ(CorsErrorMessage(missing, RT_XHR, "http://c.test/y",
                             "http://b.test/x", kOrigin),
            "Access to XMLHttpRequest at 'http://c.test/y' (redirected from "
            "'http://b.test/x') from origin 'http://a.test:8000' has been "
            "blocked by CORS policy: No 'Access-Control-Allow-Origin' header "
            "is present on the requested resource.");
  // The third field marks an error found on the preflight response. It puts "Response to preflight
  // request doesn't pass access control check: " in front of the same reason as above.
  EXPECT_EQ(
      CorsErrorReason({CorsError::kMissingAllowOriginHeader, "", true}, RT_XHR),
      "Response to preflight request doesn't pass access control check: No "
      "'Access-Control-Allow-Origin' header is present on the requested "
      "resource.");
  // The scheme list is part of the expected text, order included, so adding or reordering
  // supported schemes means updating this string.
  EXPECT_EQ(
      CorsErrorReason(CorsErrorStatus(CorsError::kCorsDisabledScheme), RT_XHR),
      "Cross origin requests are only supported for protocol schemes: "
      "http, data, chrome, chrome-extension, chrome-untrusted, https.");
  // Only XMLHttpRequest has a withCredentials attribute to point to.
  EXPECT_EQ(
      CorsErrorReason(CorsErrorStatus(CorsError::kWildcardOriginNotAllowed),
                      RT_SCRIPT),
      "The value of the 'Access-Control-Allow-Origin' header in the "
      "response must not be the wildcard '*' when the request's "
      "credentials mode is 'include'.");
}

TEST(CorsCheckTest, RedirectLocations) {
  const struct {
    const char* url;
    bool cors_flag;
    bool cross_origin;
    std::string reason;
  } kCases[] = {
      {"http://b.test/next", true, true, ""},
      {"https://b.test/next", true, true, ""},
      {"file:///etc/passwd", true, true,
       "Redirect location 'file:///etc/passwd' has a disallowed scheme for "
       "cross-origin requests."},
      {"ftp://b.test/", true, true,
       "Redirect location 'ftp://b.test/' has a disallowed scheme for "
       "cross-origin requests."},
      {"http://user:pw@b.test/", true, true,
       "Redirect location 'http://user:pw@b.test/' contains a username and "
       "password, which is disallowed for cross-origin requests."},
      {"http://user@b.test/", false, true,
       "Redirect location 'http://user@b.test/' contains a username and "
       "password, which is disallowed for cross-origin requests."},
      // Of the page's own origin, a name in the URL is the page's business.
      {"http://user:pw@a.test/", false, false, ""},
      {"http://b.test/a@b", true, true, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(
        Reason(CheckCorsRedirectLocation(c.url, c.cors_flag, c.cross_origin)),
        c.reason)
        << c.url;
  }
}

// Content-Type stays without being listed; X-Secret, Set-Cookie and the expose header itself go
// because nothing names them.
TEST(CorsCheckTest, ScriptReadsOnlySafelistedAndExposedHeaders) {
  // The two expose fields count together: the first yields x-shown, matched to X-Shown without
  // regard to case, with nothing after its trailing comma, and the second yields ETag.
  const HeaderList response = {{u"Content-Type", u"text/plain"},
                               {u"X-Secret", u"1"},
                               {u"X-Shown", u"2"},
                               {u"Set-Cookie", u"a=1"},
                               {u"ETag", u"\"e\""},
                               {u"Access-Control-Expose-Headers", u"x-shown, "},
                               {u"Access-Control-Expose-Headers", u"ETag"}};
  // The filter edits the list in place, so it works on a copy.
  HeaderList filtered = response;
  FilterCorsResponseHeaders(&filtered, false);
  // Compares the full list, so the survivors must also keep their original order.
  EXPECT_EQ(filtered, (HeaderList{{u"Content-Type", u"text/plain"},
                                  {u"X-Shown", u"2"},
                                  {u"ETag", u"\"e\""}}));

  // The wildcard exposes X-Secret and even the expose header, yet Set-Cookie is still removed.
  HeaderList all = {{u"X-Secret", u"1"},
                    {u"Set-Cookie", u"a=1"},
                    {u"Access-Control-Expose-Headers", u"*"}};
  FilterCorsResponseHeaders(&all, false);
  EXPECT_EQ(all, (HeaderList{{u"X-Secret", u"1"},
                             {u"Access-Control-Expose-Headers", u"*"}}));
  // With credentials "*" is only a name.
  HeaderList credentialed = {{u"X-Secret", u"1"},
                             {u"Access-Control-Expose-Headers", u"*"}};
  // The flag says the request carried credentials. "*" then matches neither name here, so both
  // headers are dropped.
  FilterCorsResponseHeaders(&credentialed, true);
  EXPECT_TRUE(credentialed.empty());
}

// --- Preflight answers ------------------------------------------------------

std::variant<PreflightResult, CorsErrorStatus>
Answer(int status, net::WireHeaders headers, bool credentials = false) {
  // Adds an origin header that passes the access check, so that a refusal comes from what the test
  // put in. With credentials the wildcard would itself be refused, hence the exact origin. The
  // headers are taken by value, which keeps the caller's list unchanged.
  headers.emplace_back("Access-Control-Allow-Origin",
                       credentials ? kOrigin : "*");
  if (credentials) {
    headers.emplace_back("Access-Control-Allow-Credentials", "true");
  }
  return PreflightResult::Create(status, headers, kOrigin, credentials);
}

// Asks in two stages: an answer that could not be built gives its own error, otherwise the result
// is asked about the method and headers. An empty string means the request is allowed.
std::string AllowsReason(
    const std::variant<PreflightResult, CorsErrorStatus>& answer,
    const std::string& method,
    const std::vector<std::string>& headers,
    bool credentials = false) {
  // The "answer: " prefix separates a response refused as a whole from a valid one that does not
  // cover this request.
  if (const auto* error = std::get_if<CorsErrorStatus>(&answer)) {
    return "answer: " + CorsErrorReason(*error, RT_XHR);
  }
  return Reason(std::get<PreflightResult>(answer).EnsureAllowedRequest(
      method, headers, credentials));
}

// Each row builds an answer and puts one request to it. A malformed list spoils the whole answer:
// in "PUT, GET POST" the second item holds a space and is no token, so even PUT is refused. Empty
// items are skipped, so ", PUT,," lists just PUT.
TEST(PreflightResultTest, WhatAnAnswerAllows) {
  const std::string put_refused =
      "Method PUT is not allowed by Access-Control-Allow-Methods in "
      "preflight response.";
  const struct {
    const char* label;
    int status;
    net::WireHeaders headers;
    const char* method;
    // The order matters for the message: with only x-b allowed, x-a, x-b, x-c is refused in the
    // name of x-a, though x-c is missing too.
    std::vector<std::string> request_headers;
    bool credentials;
    std::string reason;
  } kCases[] = {
      {"listed method",
       200,
       {{"Access-Control-Allow-Methods", "PUT"}},
       "PUT",
       {},
       false,
       ""},
      {"methods compare by case",
       204,
       {{"Access-Control-Allow-Methods", "put"}},
       "PUT",
       {},
       false,
       put_refused},
      {"no methods", 200, {}, "PUT", {}, false, put_refused},
      {"a safelisted method needs no mention",
       200,
       {{"Access-Control-Allow-Headers", "x-a"}},
       "POST",
       {"x-a"},
       false,
       ""},
      {"wildcard method",
       200,
       {{"Access-Control-Allow-Methods", "*"}},
       "DELETE",
       {},
       false,
       ""},
      {"wildcard method is a name with credentials",
       200,
       {{"Access-Control-Allow-Methods", "*"}},
       "DELETE",
       {},
       true,
       "Method DELETE is not allowed by Access-Control-Allow-Methods in "
       "preflight response."},
      {"headers without case",
       200,
       {{"Access-Control-Allow-Headers", "X-A, Content-Type"}},
       "GET",
       {"content-type", "x-a"},
       false,
       ""},
      {"the first header not listed",
       200,
       {{"Access-Control-Allow-Headers", "x-b"}},
       "GET",
       {"x-a", "x-b", "x-c"},
       false,
       "Request header field x-a is not allowed by "
       "Access-Control-Allow-Headers in preflight response."},
      {"wildcard headers",
       200,
       {{"Access-Control-Allow-Headers", "*"}},
       "GET",
       {"x-a"},
       false,
       ""},
      {"the wildcard never covers authorization",
       200,
       {{"Access-Control-Allow-Headers", "*"}},
       "GET",
       {"authorization"},
       false,
       "Request header field authorization is not allowed by "
       "Access-Control-Allow-Headers in preflight response."},
      {"not ok",
       404,
       {{"Access-Control-Allow-Methods", "PUT"}},
       "PUT",
       {},
       false,
       "answer: Response to preflight request doesn't pass access control "
       "check: It does not have HTTP ok status."},
      {"methods that are no tokens",
       200,
       {{"Access-Control-Allow-Methods", "PUT, GET POST"}},
       "PUT",
       {},
       false,
       "answer: Cannot parse Access-Control-Allow-Methods response header "
       "field in preflight response."},
      {"headers that are no tokens",
       200,
       {{"Access-Control-Allow-Headers", "x-a:"}},
       "GET",
       {"x-a"},
       false,
       "answer: Cannot parse Access-Control-Allow-Headers response header "
       "field in preflight response."},
      {"empty items are nothing",
       200,
       {{"Access-Control-Allow-Methods", ", PUT,,"}},
       "PUT",
       {},
       false,
       ""},
  };
  for (const auto& c : kCases) {
    // The same flag goes into building the answer and into asking it, since "*" as a method stops
    // being a wildcard for a credentialed request.
    EXPECT_EQ(AllowsReason(Answer(c.status, c.headers, c.credentials), c.method,
                           c.request_headers, c.credentials),
              c.reason)
        << c.label;
  }
}

// The response has two faults, status 500 and no allow-origin header. Expecting the header message
// fixes the order: access check first, status second. Create is called directly because Answer
// would add the missing header.
TEST(PreflightResultTest, TheAnswerPassesTheCorsCheckFirst) {
  const auto answer = PreflightResult::Create(
      500, {{"Access-Control-Allow-Methods", "PUT"}}, kOrigin, false);
  // Must be ASSERT: std::get on the wrong alternative throws, so the test has to stop here.
  ASSERT_TRUE(std::holds_alternative<CorsErrorStatus>(answer));
  EXPECT_EQ(CorsErrorReason(std::get<CorsErrorStatus>(answer), RT_XHR),
            "Response to preflight request doesn't pass access control check: "
            "No 'Access-Control-Allow-Origin' header is present on the "
            "requested resource.");
}

// A missing or malformed value gives 5 seconds and larger ones are capped at 7200, while "0" is
// kept as zero. "99999999999" does not fit a 32-bit int but still lands on the cap, not on the
// default. A leading space makes " 60" malformed.
TEST(PreflightResultTest, MaxAge) {
  const struct {
    const char* value;
    int seconds;
  } kCases[] = {
      {nullptr, 5},   {"600", 600},    {"0", 0},
      {"7200", 7200}, {"86400", 7200}, {"99999999999", 7200},
      {"-1", 5},      {"1.5", 5},      {"", 5},
      {" 60", 5},
  };
  for (const auto& c : kCases) {
    net::WireHeaders headers;
    // A null value leaves the header out, which is a different input from the empty string, a
    // header sent with nothing in it.
    if (c.value) {
      headers.emplace_back("Access-Control-Max-Age", c.value);
    }
    const auto answer = Answer(200, headers);
    ASSERT_TRUE(std::holds_alternative<PreflightResult>(answer));
    EXPECT_EQ(std::get<PreflightResult>(answer).max_age().count(), c.seconds)
        << (c.value ? c.value : "(none)");
  }
}

// --- The cache --------------------------------------------------------------

class PreflightCacheTest : public ::testing::Test {
 protected:
  // The clock captures this and reads now_ at each call, so advancing now_ moves time for the
  // cache.
  PreflightCacheTest() : cache_([this] { return now_; }) {}

  // Makes an answer that permits PUT and x-a for the given lifetime. std::get throws if the answer
  // was refused, so the headers here must stay acceptable.
  static PreflightResult Allowing(const char* max_age, bool credentials) {
    return std::get<PreflightResult>(
        Answer(200,
               {{"Access-Control-Allow-Methods", "PUT"},
                {"Access-Control-Allow-Headers", "x-a"},
                {"Access-Control-Max-Age", max_age}},
               credentials));
  }

  // The defaults match what Allowing permits, so a false result points to the key, the time or the
  // argument a test changed.
  bool Skips(const PreflightCache::Key& key,
             const char* method = "PUT",
             const std::vector<std::string>& headers = {"x-a"},
             bool credentials = false) {
    return cache_.CanSkipPreflight(key, method, headers, credentials);
  }

  // Declared before cache_, and so initialized first, because the cache's clock reads it.
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
  PreflightCache cache_;
  // Field order is origin, URL, top-frame site; the tests vary one at a time.
  const PreflightCache::Key key_{kOrigin, "http://b.test/api", "http://a.test"};
};

// An entry for 10 seconds still serves at 9 and no longer at exactly 10, so the end of the
// lifetime is excluded.
TEST_F(PreflightCacheTest, HoldsForTheMaxAge) {
  cache_.Add(key_, Allowing("10", false));
  EXPECT_TRUE(Skips(key_));
  now_ += std::chrono::seconds(9);
  EXPECT_TRUE(Skips(key_));
  now_ += std::chrono::seconds(1);
  EXPECT_FALSE(Skips(key_));
  // An expired entry no longer counts once it has been looked up.
  EXPECT_EQ(cache_.size(), 0u);

  // With a lifetime of zero the entry is expired at once, although now_ has not moved.
  cache_.Add(key_, Allowing("0", false));
  EXPECT_FALSE(Skips(key_));
}

TEST_F(PreflightCacheTest, AnswersOnlyWhatItAllowedUnderItsKey) {
  cache_.Add(key_, Allowing("60", false));
  EXPECT_FALSE(Skips(key_, "DELETE"));
  // One uncovered header is enough to need a new preflight, even though x-a is allowed.
  EXPECT_FALSE(Skips(key_, "PUT", {"x-a", "x-b"}));
  // Asking for less than was allowed is fine. It also shows that the two refusals above did not
  // drop the entry.
  EXPECT_TRUE(Skips(key_, "PUT", {}));
  // Another origin, URL or top-frame site asks for itself.
  EXPECT_FALSE(Skips({"null", key_.url, key_.top_frame_site}));
  EXPECT_FALSE(
      Skips({key_.origin, "http://b.test/other", key_.top_frame_site}));
  EXPECT_FALSE(Skips({key_.origin, key_.url, "http://c.test"}));
  // An answer given without credentials serves no credentialed request.
  EXPECT_FALSE(Skips(key_, "PUT", {"x-a"}, true));
  // Once a credentialed answer is added under the same key, requests with and without credentials
  // are both served.
  cache_.Add(key_, Allowing("60", true));
  EXPECT_TRUE(Skips(key_, "PUT", {"x-a"}, true));
  EXPECT_TRUE(Skips(key_));

  // Two answers were added under this key; a single Remove must leave neither usable.
  cache_.Remove(key_);
  EXPECT_FALSE(Skips(key_));
}

// now_ stays still throughout, so key_ can only vanish by being pushed out, not by running out.
TEST_F(PreflightCacheTest, IsBoundedAndDropsTheNextToExpireFirst) {
  cache_.Add(key_, Allowing("5", false));
  // Starts at 1 because key_ already holds one place, which fills the cache exactly. Each index
  // gives its own URL and therefore its own key.
  for (size_t i = 1; i < PreflightCache::kMaxEntries; ++i) {
    cache_.Add({kOrigin, "http://b.test/" + std::to_string(i), ""},
               Allowing("60", false));
  }
  EXPECT_EQ(cache_.size(), PreflightCache::kMaxEntries);
  const PreflightCache::Key newest{kOrigin, "http://b.test/new", ""};
  // One entry beyond the limit: the size stays the same, the new entry is kept, and key_ with 5
  // seconds left gives way to those with 60.
  cache_.Add(newest, Allowing("60", false));
  EXPECT_EQ(cache_.size(), PreflightCache::kMaxEntries);
  EXPECT_TRUE(Skips(newest));
  EXPECT_FALSE(Skips(key_));
}

}  // namespace
}  // namespace velto::browser::cors
