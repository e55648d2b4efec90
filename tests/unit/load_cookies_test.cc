/*
 * Drives LoadCookies through a load: it is built from a FetchRequest and a LoadContext, enters the
 * URLs of the redirect chain in order, and is then asked for a Cookie header, given response
 * headers, or asked whether the chain stayed same-origin. Two tests are tables over a real
 * CookieJar. The sending table fills one jar and reads it for each row; the storing table makes a
 * new jar per row, so that its size alone tells whether the cookie was kept.
 */
#include "platform/browser/load_cookies.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"

namespace velto::browser {
namespace {

// Null gives no origin, which stands for a load that no page started.
std::optional<Origin> OriginOf(const char* url) {
  if (!url) {
    return std::nullopt;
  }
  return Origin::FromUrl(url);
}

// The initiator and the top frame are separate because a frame can belong to another site than its
// page. In the image row a.com asks for its own image inside a page of b.com, and only none=1
// goes.
struct LoadCase {
  const char* what;
  cef_resource_type_t type;
  CredentialsMode credentials;
  const char* initiator;  // nullptr: the browser's own navigation
  const char* top;
  std::vector<const char*> urls;  // the first, then each redirect's
  const char* method;
  const char* expected;
};

// The Cookie header of the last request of a load, over a jar that holds a
// Strict, a Lax and a None cookie of https://a.com.
TEST(LoadCookiesTest, WhatEachRequestSends) {
  // The whole header is compared, so the order of the cookies, here the order they were stored in,
  // and the separators count too.
  const char* kAll = "strict=1; lax=1; none=1";
  // Two questions decide a row. Credentials settle whether cookies go at all: an XHR from x.a.com
  // to a.com is same-site but cross-origin, so kSameOrigin sends nothing and kInclude sends all
  // three. Page and frame navigations send cookies despite kSameOrigin. SameSite then settles
  // which ones: with b.com as initiator only none=1 is left, except that a main-frame GET also
  // carries lax=1. A file page counts as another site.
  const LoadCase kCases[] = {
      {"typed navigation",
       RT_MAIN_FRAME,
       CredentialsMode::kSameOrigin,
       nullptr,
       nullptr,
       {"https://a.com/"},
       "GET",
       kAll},
      {"link from another site",
       RT_MAIN_FRAME,
       CredentialsMode::kSameOrigin,
       "https://b.com/",
       "https://b.com/",
       {"https://a.com/"},
       "GET",
       "lax=1; none=1"},
      {"form post from another site",
       RT_MAIN_FRAME,
       CredentialsMode::kSameOrigin,
       "https://b.com/",
       "https://b.com/",
       {"https://a.com/"},
       "POST",
       "none=1"},
      {"form post from the same site",
       RT_MAIN_FRAME,
       CredentialsMode::kSameOrigin,
       "https://x.a.com/",
       "https://x.a.com/",
       {"https://a.com/"},
       "POST",
       kAll},
      {"link bounced through another site",
       RT_MAIN_FRAME,
       CredentialsMode::kSameOrigin,
       "https://a.com/",
       "https://a.com/",
       {"https://b.com/r", "https://a.com/"},
       "GET",
       "lax=1; none=1"},
      {"frame in another site",
       RT_SUB_FRAME,
       CredentialsMode::kSameOrigin,
       "https://b.com/",
       "https://b.com/",
       {"https://a.com/"},
       "GET",
       "none=1"},
      {"frame in its own site",
       RT_SUB_FRAME,
       CredentialsMode::kSameOrigin,
       "https://www.a.com/",
       "https://www.a.com/",
       {"https://a.com/"},
       "GET",
       kAll},
      {"same-origin XHR",
       RT_XHR,
       CredentialsMode::kSameOrigin,
       "https://a.com/page",
       "https://a.com/",
       {"https://a.com/data"},
       "POST",
       kAll},
      {"same-site XHR without credentials",
       RT_XHR,
       CredentialsMode::kSameOrigin,
       "https://x.a.com/",
       "https://x.a.com/",
       {"https://a.com/data"},
       "GET",
       ""},
      {"same-origin XHR redirected away",
       RT_XHR,
       CredentialsMode::kSameOrigin,
       "https://b.com/",
       "https://b.com/",
       {"https://b.com/r", "https://a.com/data"},
       "GET",
       ""},
      {"same-site XHR with credentials",
       RT_XHR,
       CredentialsMode::kInclude,
       "https://x.a.com/",
       "https://x.a.com/",
       {"https://a.com/data"},
       "GET",
       kAll},
      {"cross-site XHR with credentials",
       RT_XHR,
       CredentialsMode::kInclude,
       "https://b.com/",
       "https://b.com/",
       {"https://a.com/data"},
       "GET",
       "none=1"},
      {"image of a frame in another site",
       RT_IMAGE,
       CredentialsMode::kInclude,
       "https://a.com/",
       "https://b.com/",
       {"https://a.com/i.png"},
       "GET",
       "none=1"},
      {"script of the page's own site",
       RT_SCRIPT,
       CredentialsMode::kInclude,
       "https://www.a.com/",
       "https://www.a.com/",
       {"https://a.com/s.js"},
       "GET",
       kAll},
      {"omitted",
       RT_XHR,
       CredentialsMode::kOmit,
       "https://a.com/",
       "https://a.com/",
       {"https://a.com/data"},
       "GET",
       ""},
      {"nobody asked",
       RT_XHR,
       CredentialsMode::kSameOrigin,
       nullptr,
       "https://a.com/",
       {"https://a.com/data"},
       "GET",
       ""},
      {"file page",
       RT_XHR,
       CredentialsMode::kInclude,
       "file:///a.html",
       "file:///a.html",
       {"https://a.com/data"},
       "GET",
       "none=1"},
  };
  auto jar = std::make_shared<CookieJar>();
  // The strict context lets the Strict cookie in. Each store is asserted, because a cookie missing
  // from the jar would make later rows fail for the wrong reason.
  const CookieAccess setting{SameSiteContext::kStrict, true};
  ASSERT_EQ(
      jar->SetFromLine("https://a.com/", "strict=1; SameSite=Strict", setting),
      CookieSetStatus::kStored);
  // With no SameSite attribute this cookie is treated as Lax: it goes with a link from b.com but
  // not with a form post from there.
  ASSERT_EQ(jar->SetFromLine("https://a.com/", "lax=1", setting),
            CookieSetStatus::kStored);
  ASSERT_EQ(jar->SetFromLine("https://a.com/", "none=1; SameSite=None; Secure",
                             setting),
            CookieSetStatus::kStored);
  for (const LoadCase& c : kCases) {
    FetchRequest request;
    request.type = c.type;
    request.credentials = c.credentials;
    LoadContext context;
    context.cookie_jar = jar;
    // A missing initiator means different things by type: the typed navigation gets all three
    // cookies, while an XHR under kSameOrigin has no origin to match and gets none.
    context.initiator = OriginOf(c.initiator);
    context.top_frame_origin = OriginOf(c.top);
    LoadCookies cookies(request, context);
    // Earlier hops count, not just the last URL. A link from a.com through b.com/r back to a.com
    // loses strict=1 although both ends match, so the whole chain must be entered, in order,
    // before the header is asked for.
    for (const char* url : c.urls) {
      cookies.EnterUrl(UTF8ToUTF16(url));
    }
    // The method matters when another site starts a main-frame load: from b.com, GET gives "lax=1;
    // none=1" and POST gives "none=1". A POST from x.a.com still sends all three.
    EXPECT_EQ(cookies.CookieHeader(c.method), c.expected) << c.what;
  }
}

// With credentials, an XHR from b.com cannot store a plain k=v, which counts as Lax, but can store
// it with SameSite=None; Secure. A form post from b.com stores even a Strict cookie, since the
// response to a main-frame navigation belongs to the site being opened.
TEST(LoadCookiesTest, WhatEachResponseMaySet) {
  struct Case {
    const char* what;
    cef_resource_type_t type;
    CredentialsMode credentials;
    const char* initiator;
    const char* line;
    bool stored;
  };
  const Case kCases[] = {
      {"same-origin XHR", RT_XHR, CredentialsMode::kSameOrigin,
       "https://a.com/", "k=v", true},
      {"cross-origin XHR without credentials", RT_XHR,
       CredentialsMode::kSameOrigin, "https://x.a.com/", "k=v", false},
      {"cross-site XHR with credentials, Lax", RT_XHR,
       CredentialsMode::kInclude, "https://b.com/", "k=v", false},
      {"cross-site XHR with credentials, None", RT_XHR,
       CredentialsMode::kInclude, "https://b.com/",
       "k=v; SameSite=None; Secure", true},
      {"cross-site form post", RT_MAIN_FRAME, CredentialsMode::kSameOrigin,
       "https://b.com/", "k=v; SameSite=Strict", true},
      {"omitted", RT_XHR, CredentialsMode::kOmit, "https://a.com/", "k=v",
       false},
  };
  for (const Case& c : kCases) {
    auto jar = std::make_shared<CookieJar>();
    FetchRequest request;
    request.type = c.type;
    request.credentials = c.credentials;
    LoadContext context;
    context.cookie_jar = jar;
    context.initiator = OriginOf(c.initiator);
    // The initiator is also the top frame here, so these rows do not cover a frame inside another
    // site's page.
    context.top_frame_origin = OriginOf(c.initiator);
    LoadCookies cookies(request, context);
    cookies.EnterUrl(u"https://a.com/set");
    // The lower-case name shows that the header is matched without regard to case; the other
    // header must be passed over.
    cookies.TakeSetCookies(
        {{"Content-Type", "text/plain"}, {"set-cookie", c.line}}, "POST", 1, 0);
    EXPECT_EQ(jar->AllCookies().size(), c.stored ? 1u : 0u) << c.what;
  }
}

TEST(LoadCookiesTest, SameOriginChainIsEveryUrls) {
  FetchRequest request;
  request.type = RT_SCRIPT;
  LoadContext context;
  context.initiator = Origin::FromUrl("http://a.com/");
  LoadCookies cookies(request, context);
  cookies.EnterUrl(u"http://a.com/s.js");
  EXPECT_TRUE(cookies.same_origin_chain());
  // Coming back to the first origin does not repair the chain: a.com, b.com, a.com stays false.
  cookies.EnterUrl(u"http://b.com/s.js");
  cookies.EnterUrl(u"http://a.com/s2.js");
  EXPECT_FALSE(cookies.same_origin_chain());

  // With no initiator there is nothing to share an origin with, so even a single URL gives false.
  LoadCookies unasked(request, LoadContext());
  unasked.EnterUrl(u"http://a.com/s.js");
  EXPECT_FALSE(unasked.same_origin_chain());
}

}  // namespace
}  // namespace velto::browser
