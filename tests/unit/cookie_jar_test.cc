/*
 * Follows cookies from a Set-Cookie line to the Cookie header of a later request, and on to the
 * file that keeps them between runs. The jar tests use a clock that moves only when told to, which
 * makes expiry, age and last use exact. Each line or request comes with a CookieAccess, which
 * decides both what may be stored and what is given out. The file tests tie a jar to a writer
 * through a callback and stop the writer before reading what it wrote.
 */
#include "platform/browser/cookies/cookie_jar.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/cookies/cookie_date.h"
#include "platform/browser/cookies/cookie_file.h"
#include "platform/browser/cookies/cookie_file_writer.h"
#include "platform/browser/cookies/set_cookie_line.h"
#include "platform/os/whole_file.h"

namespace velto::browser {
namespace {

// Cookie times count microseconds, so seconds are scaled up. A fixed start lets tests set absolute
// Expires dates on either side of it.
constexpr CookieTime kStart = 1700000000LL * kMicrosecondsPerSecond;

// The second member says whether HttpOnly cookies are within reach: true for a request, false for
// script.
constexpr CookieAccess kSameSite{SameSiteContext::kStrict, true};
constexpr CookieAccess kLaxNavigation{SameSiteContext::kLax, true};
constexpr CookieAccess kCrossSite{SameSiteContext::kCrossSite, true};
constexpr CookieAccess kScript{SameSiteContext::kStrict, false};

class CookieJarTest : public testing::Test {
 protected:
  // The clock is read through |this| at each call, so a change to now_ reaches the jar without its
  // being told.
  CookieJarTest() : jar_([this] { return now_; }) {}

  CookieSetStatus Set(const std::string& url,
                      const std::string& line,
                      const CookieAccess& access = kSameSite) {
    return jar_.SetFromLine(url, line, access);
  }
  std::string Get(const std::string& url,
                  const CookieAccess& access = kSameSite) {
    return jar_.CookieHeader(url, access);
  }
  // Takes seconds, as Max-Age does. Nothing in the jar runs at this point; expiry shows at the
  // next call.
  void Advance(int64_t seconds) { now_ += seconds * kMicrosecondsPerSecond; }

  // Declared before jar_, so it already holds kStart if the jar reads its clock while being built.
  CookieTime now_ = kStart;
  CookieJar jar_;
};

// Set-Cookie lines of one response, then the Cookie header of a request.
struct HeaderCase {
  // Every line of a case is set from this URL, in order. An empty |expected| covers both a refused
  // line and a cookie that was stored but does not match the request; SetStatusSaysWhy names the
  // reasons for refusal.
  const char* set_url;
  std::vector<const char*> lines;
  const char* request_url;
  const char* expected;
};

TEST_F(CookieJarTest, CookieHeaderForRequest) {
  // Some cases worked through: "/dir/page" gives the default path "/dir", which covers
  // "/dir/other" but not "/dirx", as a match has to end at a slash. In "Path=/; Path=" the last
  // attribute counts, and being empty it falls back to the default "/d". With four cookies, d=4
  // leads by its path "/x/y", b=2 follows with "/x", and a=1 and c=3, both on "/", keep the order
  // they were set in.
  const HeaderCase kCases[] = {
      // Host-only: the host itself, any path under the default one.
      {"http://a.com/", {"k=v"}, "http://a.com/", "k=v"},
      {"http://a.com/", {"k=v"}, "http://a.com/x/y?q#f", "k=v"},
      {"http://a.com/", {"k=v"}, "http://a.com:8080/", "k=v"},
      {"http://a.com/", {"k=v"}, "http://sub.a.com/", ""},
      {"http://a.com/", {"k=v"}, "http://b.com/", ""},
      {"http://A.COM/", {"k=v"}, "http://a.com/", "k=v"},
      // Domain cookies reach the domain and every name under it.
      {"http://www.a.com/", {"k=v; Domain=a.com"}, "http://a.com/", "k=v"},
      {"http://www.a.com/", {"k=v; Domain=.A.com"}, "http://x.y.a.com/", "k=v"},
      {"http://www.a.com/", {"k=v; Domain=a.com"}, "http://b.com/", ""},
      {"http://www.a.com/", {"k=v; Domain=a.com"}, "http://xa.com/", ""},
      {"http://www.a.com/", {"k=v; domain="}, "http://x.www.a.com/", ""},
      {"http://www.a.com/",
       {"k=v; Domain=www.a.com"},
       "http://x.www.a.com/",
       "k=v"},
      // ... never a name outside the setter's, nor a public suffix.
      {"http://a.com/", {"k=v; Domain=b.com"}, "http://b.com/", ""},
      {"http://a.com/", {"k=v; Domain=x.a.com"}, "http://x.a.com/", ""},
      {"http://a.com/", {"k=v; Domain=com"}, "http://b.com/", ""},
      {"http://a.co.uk/", {"k=v; Domain=co.uk"}, "http://b.co.uk/", ""},
      {"http://a.co.uk/", {"k=v; Domain=co.uk"}, "http://a.co.uk/", ""},
      // A public suffix may set a cookie of its own, host-only.
      {"http://github.io/",
       {"k=v; Domain=github.io"},
       "http://github.io/",
       "k=v"},
      {"http://github.io/",
       {"k=v; Domain=github.io"},
       "http://x.github.io/",
       ""},
      // An address's cookies are its own, whatever the Domain.
      {"http://127.0.0.1:8080/",
       {"k=v; Domain=127.0.0.1"},
       "http://127.0.0.1:9090/",
       "k=v"},
      {"http://127.0.0.1/", {"k=v; Domain=0.0.1"}, "http://127.0.0.1/", ""},
      {"http://[::1]/", {"k=v"}, "http://[0::1]/", "k=v"},
      // Paths: the default is the request's up to its last '/'.
      {"http://a.com/dir/page", {"k=v"}, "http://a.com/dir", "k=v"},
      {"http://a.com/dir/page", {"k=v"}, "http://a.com/dir/other", "k=v"},
      {"http://a.com/dir/page", {"k=v"}, "http://a.com/dirx", ""},
      {"http://a.com/dir/page", {"k=v"}, "http://a.com/", ""},
      {"http://a.com/dir/", {"k=v"}, "http://a.com/dir/x", "k=v"},
      {"http://a.com/page", {"k=v"}, "http://a.com/", "k=v"},
      {"http://a.com/", {"k=v; Path=/p"}, "http://a.com/p/q", "k=v"},
      {"http://a.com/", {"k=v; Path=/p"}, "http://a.com/pq", ""},
      {"http://a.com/", {"k=v; Path=/p/"}, "http://a.com/p", ""},
      {"http://a.com/d/x", {"k=v; Path=relative"}, "http://a.com/d/y", "k=v"},
      {"http://a.com/d/x", {"k=v; Path=relative"}, "http://a.com/", ""},
      {"http://a.com/d/x", {"k=v; Path=/; Path="}, "http://a.com/", ""},
      // Order: longer paths first, then the earlier created.
      {"http://a.com/",
       {"a=1", "b=2; Path=/x", "c=3", "d=4; Path=/x/y"},
       "http://a.com/x/y/z",
       "d=4; b=2; a=1; c=3"},
      // The same name, domain, host-only flag and path replace one another,
      // keeping their place.
      {"http://a.com/", {"a=1", "b=1", "a=2"}, "http://a.com/", "a=2; b=1"},
      {"http://a.com/",
       {"k=1", "k=2; Domain=a.com"},
       "http://a.com/",
       "k=1; k=2"},
      {"http://a.com/", {"k=1", "k=2; Path=/x"}, "http://a.com/x", "k=2; k=1"},
      // Names and values.
      {"http://a.com/", {"justvalue"}, "http://a.com/", "justvalue"},
      {"http://a.com/", {"=v"}, "http://a.com/", "v"},
      {"http://a.com/", {"k="}, "http://a.com/", "k="},
      {"http://a.com/", {"  k  =  v w  ; Path=/"}, "http://a.com/", "k=v w"},
      {"http://a.com/", {"k=a=b"}, "http://a.com/", "k=a=b"},
      {"http://a.com/", {"k=\"quoted\""}, "http://a.com/", "k=\"quoted\""},
      {"http://a.com/", {"k=v\tw"}, "http://a.com/", "k=v\tw"},
      {"http://a.com/", {"k=v\x01"}, "http://a.com/", ""},
      {"http://a.com/", {"k=v\x7f"}, "http://a.com/", ""},
      {"http://a.com/", {"="}, "http://a.com/", ""},
      {"http://a.com/", {"; Path=/"}, "http://a.com/", ""},
      {"http://a.com/",
       {"k=v; Unknown=1; Priority=High; Partitioned"},
       "http://a.com/",
       "k=v"},
      // Secure: set only from a secure origin, loopback among them, and
      // sent only to one.
      {"http://a.com/", {"k=v; Secure"}, "http://a.com/", ""},
      {"https://a.com/", {"k=v; Secure"}, "http://a.com/", ""},
      {"https://a.com/", {"k=v; Secure"}, "https://a.com/", "k=v"},
      {"https://a.com/", {"k=v; Secure"}, "wss://a.com/", "k=v"},
      {"http://localhost:8000/",
       {"k=v; Secure"},
       "http://localhost:9000/",
       "k=v"},
      {"http://127.0.0.1/", {"k=v; Secure"}, "http://127.0.0.1/", "k=v"},
      // An insecure page cannot shadow a Secure cookie.
      {"https://a.com/", {"k=1; Secure"}, "http://a.com/", ""},
      // Prefixes.
      {"https://a.com/", {"__Secure-k=v"}, "https://a.com/", ""},
      {"https://a.com/",
       {"__Secure-k=v; Secure"},
       "https://a.com/",
       "__Secure-k=v"},
      {"https://a.com/",
       {"__Host-k=v; Secure; Path=/"},
       "https://a.com/",
       "__Host-k=v"},
      {"https://a.com/",
       {"__Host-k=v; Secure"},
       "https://a.com/",
       "__Host-k=v"},
      {"https://a.com/x/y", {"__Host-k=v; Secure"}, "https://a.com/x/z", ""},
      {"https://a.com/",
       {"__Host-k=v; Secure; Path=/; Domain=a.com"},
       "https://a.com/",
       ""},
      {"https://a.com/",
       {"__host-k=v; Secure; Path=/p"},
       "https://a.com/p",
       ""},
      {"https://a.com/", {"__Host-k=v; Path=/"}, "https://a.com/", ""},
      {"https://a.com/", {"=__Secure-k=v; Secure"}, "https://a.com/", ""},
      // SameSite=None needs Secure.
      {"https://a.com/", {"k=v; SameSite=None"}, "https://a.com/", ""},
      {"https://a.com/",
       {"k=v; SameSite=None; Secure"},
       "https://a.com/",
       "k=v"},
      // Only cookieable schemes.
      {"file:///tmp/a", {"k=v"}, "file:///tmp/a", ""},
      {"data:text/plain,x", {"k=v"}, "data:text/plain,x", ""},
  };
  for (const HeaderCase& c : kCases) {
    // A jar of its own keeps one case's cookies out of the next. The clock stands still here, so
    // cookies of equal path length must keep their order even when the clock reads the same for
    // all of them.
    CookieJar jar([this] { return now_; });
    std::string lines;
    for (const char* line : c.lines) {
      jar.SetFromLine(c.set_url, line, kSameSite);
      // Gathered only for the failure message.
      lines += std::string(line) + " | ";
    }
    EXPECT_EQ(jar.CookieHeader(c.request_url, kSameSite), c.expected)
        << c.set_url << ": " << lines << c.request_url;
  }
}

TEST_F(CookieJarTest, SetStatusSaysWhy) {
  // Without an '=' the whole text is the value of a nameless cookie, here one byte over the limit.
  // The string must outlive kCases, which keeps a pointer into it.
  const std::string too_long(kMaxCookieNameValueSize + 1, 'x');
  struct Case {
    const char* url;
    const char* line;
    CookieAccess access;
    CookieSetStatus expected;
  };
  // Max-Age=0 reports kDeleted even though the jar is empty. A line without SameSite is refused
  // across sites just as a Strict one is; None with Secure is what gets through.
  const Case kCases[] = {
      {"http://a.com/", "k=v", kSameSite, CookieSetStatus::kStored},
      {"http://a.com/", "k=v; Max-Age=0", kSameSite, CookieSetStatus::kDeleted},
      {"file:///a", "k=v", kSameSite, CookieSetStatus::kNotCookieable},
      {"http://a.com/", "", kSameSite, CookieSetStatus::kMalformed},
      {"http://a.com/", too_long.c_str(), kSameSite,
       CookieSetStatus::kMalformed},
      {"http://a.com/", "k=v; Domain=b.com", kSameSite,
       CookieSetStatus::kBadDomain},
      {"http://a.com/", "k=v; Domain=a b.com", kSameSite,
       CookieSetStatus::kBadDomain},
      {"http://a.com/", "k=v; Domain=com", kSameSite,
       CookieSetStatus::kPublicSuffixDomain},
      {"http://a.com/", "k=v; Secure", kSameSite,
       CookieSetStatus::kSecureFromInsecure},
      {"http://a.com/", "k=v; HttpOnly", kScript,
       CookieSetStatus::kHttpOnlyFromScript},
      {"https://a.com/", "k=v; SameSite=None", kSameSite,
       CookieSetStatus::kSameSiteNoneInsecure},
      {"http://a.com/", "k=v", kCrossSite, CookieSetStatus::kCrossSite},
      {"http://a.com/", "k=v; SameSite=Strict", kCrossSite,
       CookieSetStatus::kCrossSite},
      {"https://a.com/", "k=v; SameSite=None; Secure", kCrossSite,
       CookieSetStatus::kStored},
      // A top-level navigation may set Lax and Strict cookies, whatever its
      // method.
      {"http://a.com/", "k=v; SameSite=Strict", kLaxNavigation,
       CookieSetStatus::kStored},
      {"http://a.com/", "k=v",
       CookieAccess{SameSiteContext::kLaxMethodUnsafe, true},
       CookieSetStatus::kStored},
      {"http://a.com/", "__Secure-k=v", kSameSite, CookieSetStatus::kBadPrefix},
  };
  for (const Case& c : kCases) {
    CookieJar jar([this] { return now_; });
    // The streamed part runs only if the check fails, and then sets the line a second time to have
    // a status to name.
    EXPECT_EQ(jar.SetFromLine(c.url, c.line, c.access), c.expected)
        << c.url << " " << c.line << ": "
        << CookieSetStatusName(jar.SetFromLine(c.url, c.line, c.access));
  }
}

TEST_F(CookieJarTest, SameSiteDecidesWhatIsSent) {
  ASSERT_EQ(Set("https://a.com/", "strict=1; SameSite=Strict"),
            CookieSetStatus::kStored);
  // A second between the lines gives each cookie its own creation time, so the headers below list
  // them in the order they were set.
  Advance(1);
  ASSERT_EQ(Set("https://a.com/", "lax=1; SameSite=Lax"),
            CookieSetStatus::kStored);
  Advance(1);
  ASSERT_EQ(Set("https://a.com/", "default=1"), CookieSetStatus::kStored);
  Advance(1);
  ASSERT_EQ(Set("https://a.com/", "none=1; SameSite=None; Secure"),
            CookieSetStatus::kStored);
  Advance(1);
  // An unknown SameSite value does not refuse the cookie; it is then sent just where the one
  // without the attribute is.
  ASSERT_EQ(Set("https://a.com/", "odd=1; SameSite=Sometimes"),
            CookieSetStatus::kStored);
  EXPECT_EQ(Get("https://a.com/", kSameSite),
            "strict=1; lax=1; default=1; none=1; odd=1");
  // A top-level navigation from another site holds back the Strict cookie alone.
  EXPECT_EQ(Get("https://a.com/", kLaxNavigation),
            "lax=1; default=1; none=1; odd=1");
  // With an unsafe method the Lax cookie stays behind, and so does the one without SameSite,
  // although it is only two seconds old: being new earns it no exception.
  EXPECT_EQ(Get("https://a.com/",
                CookieAccess{SameSiteContext::kLaxMethodUnsafe, true}),
            "none=1");
  EXPECT_EQ(Get("https://a.com/", kCrossSite), "none=1");
}

TEST_F(CookieJarTest, HttpOnlyIsOutOfScriptsReach) {
  ASSERT_EQ(Set("http://a.com/", "secret=1; HttpOnly"),
            CookieSetStatus::kStored);
  ASSERT_EQ(Set("http://a.com/", "open=1", kScript), CookieSetStatus::kStored);
  // Script gets the open cookie alone, while the request below gets both, so the HttpOnly one is
  // hidden from script rather than missing.
  EXPECT_EQ(Get("http://a.com/", kScript), "open=1");
  EXPECT_EQ(Get("http://a.com/"), "secret=1; open=1");
  // Script can neither replace nor delete it.
  EXPECT_EQ(Set("http://a.com/", "secret=2", kScript),
            CookieSetStatus::kOverwritesHttpOnly);
  EXPECT_EQ(Set("http://a.com/", "secret=; Max-Age=0", kScript),
            CookieSetStatus::kOverwritesHttpOnly);
  // The value is still 1, so neither refused line touched the stored cookie.
  EXPECT_EQ(Get("http://a.com/"), "secret=1; open=1");
}

TEST_F(CookieJarTest, ExpiresAndMaxAge) {
  Set("http://a.com/", "session=1");
  Set("http://a.com/", "ten=1; Max-Age=10");
  // Midnight is 6400 seconds after kStart, which is 22:13:20 the evening before.
  Set("http://a.com/", "dated=1; Expires=Wed, 15 Nov 2023 00:00:00 GMT");
  // Max-Age wins over Expires, before or after it.
  Set("http://a.com/",
      "after=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT; "
      "Max-Age=100000");
  Set("http://a.com/",
      "before=1; Max-Age=100000; Expires=Thu, 01 Jan 1970 "
      "00:00:00 GMT");
  // Neither attribute can be read, so both are dropped and the cookie lives on as a session cookie
  // instead of being refused.
  Set("http://a.com/", "bad=1; Max-Age=12x; Expires=not a date");
  EXPECT_EQ(Get("http://a.com/"),
            "session=1; ten=1; dated=1; after=1; before=1; bad=1");
  // One second past the Max-Age of "ten", and well short of the other limits.
  Advance(11);
  EXPECT_EQ(Get("http://a.com/"),
            "session=1; dated=1; after=1; before=1; bad=1");
  // 1700000000 is 2023-11-14T22:13:20Z.
  Advance(2 * 3600);
  // The clock is now 7211 seconds past kStart, at 00:13:31 on 15 November, so "dated" is gone. The
  // two with a Max-Age of 100000 remain, whichever side their 1970 date stood on.
  EXPECT_EQ(Get("http://a.com/"), "session=1; after=1; before=1; bad=1");

  // A past date or a Max-Age of 0 or less deletes.
  EXPECT_EQ(Set("http://a.com/", "session=; Max-Age=0"),
            CookieSetStatus::kDeleted);
  EXPECT_EQ(Set("http://a.com/", "after=; Max-Age=-1"),
            CookieSetStatus::kDeleted);
  EXPECT_EQ(
      Set("http://a.com/", "before=; Expires=Thu, 01 Jan 1970 00:00:00 GMT"),
      CookieSetStatus::kDeleted);
  EXPECT_EQ(Get("http://a.com/"), "bad=1");
  // Deleting takes the same name, domain and path.
  EXPECT_EQ(Set("http://a.com/", "bad=; Max-Age=0; Domain=a.com"),
            CookieSetStatus::kDeleted);
  // "bad" was set host-only, so the line with a Domain names a different cookie. It reports
  // kDeleted all the same, and the status alone does not prove that something was removed.
  EXPECT_EQ(Get("http://a.com/"), "bad=1");
}

TEST_F(CookieJarTest, NoCookieLivesPast400Days) {
  // The number does not fit in 64 bits. It has to be cut down to the limit: if it were dropped as
  // unreadable, this would be a session cookie and would outlast the last check.
  Set("http://a.com/", "long=1; Max-Age=9999999999999999999999");
  Set("http://a.com/", "dated=1; Expires=Fri, 01 Jan 9999 00:00:00 GMT");
  // One second before the limit of 34,560,000 seconds; the two seconds added below put the clock
  // one second past it.
  Advance(400LL * 24 * 3600 - 1);
  EXPECT_EQ(Get("http://a.com/"), "long=1; dated=1");
  Advance(2);
  EXPECT_EQ(Get("http://a.com/"), "");
}

TEST_F(CookieJarTest, InsecurePageCannotShadowSecureCookie) {
  ASSERT_EQ(Set("https://a.com/", "k=1; Secure; Domain=a.com"),
            CookieSetStatus::kStored);
  EXPECT_EQ(Set("http://www.a.com/", "k=2"),
            CookieSetStatus::kOverwritesSecure);
  // A longer path would put k=2 ahead of the Secure cookie in the header, so a different path does
  // not excuse it.
  EXPECT_EQ(Set("http://a.com/", "k=2; Path=/x"),
            CookieSetStatus::kOverwritesSecure);
  // Another name, or a secure page, may.
  EXPECT_EQ(Set("http://a.com/", "other=2"), CookieSetStatus::kStored);
  // Host-only, so it does not replace the domain cookie k=1; the header below carries both.
  EXPECT_EQ(Set("https://a.com/", "k=3"), CookieSetStatus::kStored);
  EXPECT_EQ(Get("https://a.com/"), "k=1; other=2; k=3");
}

TEST_F(CookieJarTest, LongAttributeValuesAreIgnored) {
  // With its slash the path is one byte over the limit. The attribute is dropped but not the
  // cookie, which takes the default path "/d" and so reaches "/d/y".
  const std::string long_path =
      "/" + std::string(kMaxCookieAttributeValueSize, 'p');
  Set("http://a.com/d/x", "k=v; Path=" + long_path);
  EXPECT_EQ(Get("http://a.com/d/y"), "k=v");
  // One byte short of the limit, which counts name and value but not the '='. "kk" brings the sum
  // to one over, "k" exactly to the limit, and the last line has no '=' and is a nameless value of
  // exactly that size.
  const std::string biggest(kMaxCookieNameValueSize - 1, 'v');
  EXPECT_EQ(Set("http://a.com/", "kk=" + biggest), CookieSetStatus::kMalformed);
  EXPECT_EQ(Set("http://a.com/", "k=" + biggest), CookieSetStatus::kStored);
  EXPECT_EQ(Set("http://a.com/", "k" + biggest), CookieSetStatus::kStored);
}

TEST_F(CookieJarTest, SiteKeepsItsMostRecentlyUsed180Cookies) {
  // c0 is a host-only cookie of x.a.com, so that it alone can be read.
  Set("http://x.a.com/", "c0=1");
  // With c0 this fills the site to 180 cookies, each one second younger than the one before.
  for (int i = 1; i < 180; ++i) {
    Advance(1);
    Set("http://a.com/", "c" + std::to_string(i) + "=1");
  }
  Advance(1);
  // Reading counts as use. Without it c0 would be the oldest and the first to go.
  ASSERT_EQ(Get("http://x.a.com/"), "c0=1");
  Advance(1);
  // The 181st cookie of the site: hosts under a.com share one allowance. Passing 180 trims the
  // site to 150 rather than by one, so 31 cookies go.
  Set("http://b.a.com/", "one_more=1; Domain=a.com");
  const std::vector<Cookie> all = jar_.AllCookies();
  EXPECT_EQ(all.size(), 150u);
  // Looks in the copy taken above, since asking the jar for a header would itself renew the
  // cookies' last use.
  auto has = [&all](const std::string& name) {
    for (const Cookie& cookie : all) {
      if (cookie.name == name) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(has("c0"));
  EXPECT_TRUE(has("one_more"));
  EXPECT_TRUE(has("c179"));
  EXPECT_FALSE(has("c1"));
  // c1 to c31 are the 31 least recently used. What stays is c32 to c179, 148 cookies, with c0 and
  // one_more making 150.
  EXPECT_FALSE(has("c31"));
  EXPECT_TRUE(has("c32"));
  // Other sites keep theirs.
  Set("http://b.com/", "k=v");
  EXPECT_EQ(Get("http://b.com/"), "k=v");
}

TEST_F(CookieJarTest, JarKeeps3300CookiesInAll) {
  // 34 sites of 100 cookies make 3400, over the limit for the jar, while no site comes near its
  // own 180.
  for (int site = 0; site < 34; ++site) {
    for (int i = 0; i < 100; ++i) {
      Set("http://s" + std::to_string(site) + ".com/",
          "c" + std::to_string(i) + "=1");
      Advance(1);
    }
  }
  const std::vector<Cookie> all = jar_.AllCookies();
  // Only a range is checked: a trim may cut below the limit, as it does for a site, and later
  // cookies fill the room again.
  EXPECT_LE(all.size(), 3300u);
  EXPECT_GE(all.size(), 3000u);
  // At least 100 cookies had to go, and the hundred of s0 are the ones unused for longest.
  EXPECT_EQ(Get("http://s0.com/"), "");
  EXPECT_NE(Get("http://s33.com/"), "");
}

TEST(CookieDateTest, ReadsTheFormsServersSend) {
  struct Case {
    const char* text;
    // In seconds, unlike CookieTime. As -1 stands for a refusal, no case can expect the second
    // before 1970 as a real date.
    int64_t expected;  // -1: no date
  };
  constexpr int64_t k2015 = 1445412480;  // 2015-10-21T07:28:00Z
  // A two-digit year of 70 falls in 1970 but 69 in 2069, and 15 in 2015. 1601 is the first year
  // taken. The day is checked against its month, so 29 February passes in 2016 and fails in 2015.
  // A time without a zone reads the same as one in GMT.
  const Case kCases[] = {
      {"Wed, 21 Oct 2015 07:28:00 GMT", k2015},
      {"Wednesday, 21-Oct-15 07:28:00 GMT", k2015},
      {"Wed Oct 21 07:28:00 2015", k2015},
      {"21 oct 2015 7:28:0", k2015},
      {"Wed, 21 Oct 2015 07:28:00.123 GMT", k2015},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Mon, 01 Jan 1601 00:00:00 GMT", -11644473600},
      {"21 Oct 70 00:00:00", 25315200},
      {"21 Oct 69 00:00:00", 3149539200},
      {"29 Feb 2016 00:00:00", 1456704000},
      {"Sat, 01 Jan 1600 00:00:00 GMT", -1},
      {"Wed, 32 Oct 2015 07:28:00", -1},
      {"Wed, 30 Feb 2015 07:28:00", -1},
      {"29 Feb 2015 00:00:00", -1},
      {"Wed, 21 Oct 2015 24:00:00", -1},
      {"Wed, 21 Oct 2015 07:60:00", -1},
      {"Wed, 21 Oct 2015", -1},
      {"21 2015 07:28:00", -1},
      {"garbage", -1},
      {"", -1},
  };
  for (const Case& c : kCases) {
    const std::optional<int64_t> date = ParseCookieDate(c.text);
    EXPECT_EQ(date.value_or(-1), c.expected) << c.text;
  }
}

TEST(CookieFileTest, RoundTripsEveryByteAndSkipsWhatDoesNotRead) {
  Cookie odd;
  // Tabs, percent signs, line ends and zero bytes are what a text format could mistake for its own
  // marks, so they have to come back unchanged.
  odd.name = "tab\tand%";
  // The length keeps the zero byte and what follows it, which a plain literal would cut off.
  odd.value = std::string("\xe9\x00\n;", 4);
  odd.domain = "a.com";
  odd.path = "/p q";
  odd.creation = 12;
  odd.last_access = 34;
  odd.expiry = 56;
  odd.persistent = true;
  odd.host_only = false;
  odd.secure = true;
  odd.http_only = true;
  odd.same_site = CookieSameSite::kStrict;
  // The flags are left at their defaults, host-only and not persistent, and are checked after the
  // trip as well.
  Cookie plain;
  plain.name = "k";
  plain.value = "v";
  plain.domain = "b.com";
  plain.path = "/";
  const std::string file = SerializeCookieFile({odd, plain});
  bool well_formed = false;
  std::vector<Cookie> back = ParseCookieFile(file, &well_formed);
  EXPECT_TRUE(well_formed);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, odd.name);
  EXPECT_EQ(back[0].value, odd.value);
  EXPECT_EQ(back[0].path, odd.path);
  EXPECT_EQ(back[0].expiry, 56);
  EXPECT_FALSE(back[0].host_only);
  EXPECT_TRUE(back[0].secure && back[0].http_only && back[0].persistent);
  EXPECT_EQ(back[0].same_site, CookieSameSite::kStrict);
  EXPECT_TRUE(back[1].host_only);
  EXPECT_FALSE(back[1].persistent);

  // The first line of the file marks its format, so the second copy is added without it. Two
  // cookies stand before the broken line and two after: all four are read, repeats included, and
  // the flag alone tells of the damage.
  back = ParseCookieFile(
      file + "broken line\n" + file.substr(file.find('\n') + 1), &well_formed);
  EXPECT_FALSE(well_formed);
  EXPECT_EQ(back.size(), 4u);
  // With a different first line nothing is read, though the records below it are whole.
  back = ParseCookieFile("another format\n" + file.substr(file.find('\n') + 1),
                         &well_formed);
  EXPECT_FALSE(well_formed);
  EXPECT_TRUE(back.empty());
}

class CookieFileWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so it needs a string it may change. Each test
    // thus has a directory of its own.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velto-cookies-XXXXXX")
            .string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    directory_ = pattern;
    path_ = directory_ + "/" + kCookieFileName;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // A jar writing to |path_|, as the browser's is.
  std::shared_ptr<CookieJar> WritingJar(bool persist_session_cookies) {
    auto jar = std::make_shared<CookieJar>();
    // The jar is handed the writer, so a strong pointer back to the jar in the callback could keep
    // both alive for good.
    std::weak_ptr<CookieJar> weak = jar;
    writer_ = std::make_shared<CookieFileWriter>(path_, [weak] {
      std::shared_ptr<CookieJar> alive = weak.lock();
      // Once the jar is gone the callback has nothing but an empty list to give, so a test must
      // stop the writer while its jar is still alive.
      return alive ? alive->CookiesToPersist() : std::vector<Cookie>();
    });
    jar->SetWriter(writer_, persist_session_cookies);
    return jar;
  }

  std::string directory_;
  std::string path_;
  // Kept here so that a test can stop the writer itself before it reads the file.
  std::shared_ptr<CookieFileWriter> writer_;
};

TEST_F(CookieFileWriterTest, KeepsPersistentCookiesAcrossJars) {
  {
    std::shared_ptr<CookieJar> jar = WritingJar(false);
    jar->SetFromLine("http://a.com/", "kept=1; Max-Age=3600", kSameSite);
    jar->SetFromLine("http://a.com/", "session=1", kSameSite);
    jar->SetFromLine("http://a.com/", "secret=1; Max-Age=3600; HttpOnly",
                     kSameSite);
    // Called inside the block, before the jar goes; the file is read only after this.
    writer_->Stop();
  }
  std::optional<std::string> contents = os::ReadWholeFile(path_);
  ASSERT_TRUE(contents);
  // Nothing may be left beside the file under the ".new" name once the writer has stopped.
  EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));
  bool well_formed = false;
  CookieJar restored;
  // A second jar filled from the file alone, so what it sends can only have come through the disk.
  // The session cookie is missing because the first jar was told not to persist those.
  restored.Restore(ParseCookieFile(*contents, &well_formed));
  EXPECT_TRUE(well_formed);
  EXPECT_EQ(restored.CookieHeader("http://a.com/", kSameSite),
            "kept=1; secret=1");
  // The HttpOnly mark came through the file too, or script would see "secret" after a restart.
  EXPECT_EQ(restored.CookieHeader("http://a.com/", kScript), "kept=1");
}

TEST_F(CookieFileWriterTest, SessionCookiesWhenAsked) {
  std::shared_ptr<CookieJar> jar = WritingJar(true);
  jar->SetFromLine("http://a.com/", "session=1", kSameSite);
  writer_->Stop();
  std::optional<std::string> contents = os::ReadWholeFile(path_);
  ASSERT_TRUE(contents);
  bool well_formed = false;
  // The session cookie has no expiry and is written only because the jar was asked to keep such
  // cookies.
  ASSERT_EQ(ParseCookieFile(*contents, &well_formed).size(), 1u);
}

TEST_F(CookieFileWriterTest, DeletionReachesTheFile) {
  std::shared_ptr<CookieJar> jar = WritingJar(false);
  jar->SetFromLine("http://a.com/", "k=1; Max-Age=3600", kSameSite);
  // Whether or not the first line had already reached the disk, the file must end up showing the
  // jar as it is now.
  jar->SetFromLine("http://a.com/", "k=; Max-Age=0", kSameSite);
  writer_->Stop();
  std::optional<std::string> contents = os::ReadWholeFile(path_);
  ASSERT_TRUE(contents);
  bool well_formed = false;
  // A jar without cookies still leaves a file that reads as well formed, which sets it apart from
  // a damaged one.
  EXPECT_TRUE(ParseCookieFile(*contents, &well_formed).empty());
  EXPECT_TRUE(well_formed);
}

TEST_F(CookieFileWriterTest, RestoreDropsExpiredCookies) {
  Cookie expired;
  expired.name = "old";
  expired.domain = "a.com";
  expired.path = "/";
  expired.persistent = true;
  // One microsecond into 1970, long past for a jar whose clock stands at kStart.
  expired.expiry = 1;
  Cookie live = expired;
  live.name = "new";
  // Must be set after the copy, which brought the past expiry along.
  live.expiry = kStart * 2;
  CookieJar jar([] { return kStart; });
  jar.Restore({expired, live});
  // The value was never filled in, so the live cookie is sent as its name and an '=' with nothing
  // after it.
  EXPECT_EQ(jar.CookieHeader("http://a.com/", kSameSite), "new=");
}

}  // namespace
}  // namespace velto::browser
