/*
 * Checks how text becomes a web origin, working up through the layers: hosts are normalised or
 * refused, labels outside ASCII are encoded, a registrable domain is cut from a host, and whole
 * URLs become origins that are compared with each other. The larger tests walk a local table and
 * print the failing input, so a new rule usually means one more row. No state is shared between
 * tests. Identity is part of what is checked: opaque and file origins parsed twice from the same
 * text are different origins.
 */
#include "platform/common/origin.h"

#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "platform/common/punycode.h"
#include "platform/common/registrable_domain.h"
#include "platform/common/url_host.h"

namespace velto {
namespace {

TEST(UrlHostTest, ParsesHostsAsTheUrlStandard) {
  struct Case {
    const char* input;
    const char* expected;  // nullptr: refused
  };
  // The last IPv4 part fills all the bytes left over: in "1.256" the value 256 is 0x000100 over
  // three bytes, giving 1.0.1.0. 4294967295 is 2^32 - 1, the largest address, so one more is
  // refused. A last label that is a number forces IPv4 parsing, so "a.1" and "09" (9 is no octal
  // digit) are refused while "1.a" stays a name. In IPv6 the longest run of zeros is compressed:
  // three zeros beat two on either side.
  const Case kCases[] = {
      {"EXAMPLE.com", "example.com"},
      {"ex%41mple.com", "example.com"},
      {"bücher.de", "xn--bcher-kva.de"},
      {"xn--bcher-kva.de", "xn--bcher-kva.de"},
      {"a..b", "a..b"},
      {"1.a", "1.a"},
      // IPv4 in every number form.
      {"127.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"0177.0.0.1", "127.0.0.1"},
      {"0x7F000001", "127.0.0.1"},
      {"4294967295", "255.255.255.255"},
      {"1.256", "1.0.1.0"},
      {"1.2.3.4.", "1.2.3.4"},
      {"4294967296", nullptr},
      {"1.2.3.256", nullptr},
      {"1.2.3.4.5", nullptr},
      {"256.1.1.1", nullptr},
      {"09", nullptr},
      {"a.1", nullptr},
      // IPv6, compressed as it serializes.
      {"[::1]", "[::1]"},
      {"[0:0::1]", "[::1]"},
      {"[0:0:0:0:0:0:0:0]", "[::]"},
      {"[1:0:0:2:0:0:0:3]", "[1:0:0:2::3]"},
      {"[1:0:0:0:2:0:0:3]", "[1::2:0:0:3]"},
      {"[ABCD::EF]", "[abcd::ef]"},
      {"[::ffff:127.0.0.1]", "[::ffff:7f00:1]"},
      {"[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8]"},
      {"[1::2::3]", nullptr},
      {"[12345::]", nullptr},
      {"[1:2:3:4:5:6:7:8:9]", nullptr},
      {"[1:2:3:4:5:6:7]", nullptr},
      {"[::1.2.3]", nullptr},
      {"[::01.2.3.4]", nullptr},
      {"[::1", nullptr},
      {"[:1]", nullptr},
      // Forbidden code points, raw or percent-encoded.
      {"", nullptr},
      {"a b", nullptr},
      {"a<b", nullptr},
      {"a%00b", nullptr},
      {"a%2fb", nullptr},
      {"a^b", nullptr},
      {"\xff.com", nullptr},
  };
  for (const Case& c : kCases) {
    std::optional<UrlHost> host = ParseUrlHost(c.input);
    // A refusal is turned into a visible text on both sides, so one comparison covers both
    // outcomes and a null expected value is never compared as a string.
    EXPECT_EQ(host ? host->text : "(refused)",
              c.expected ? c.expected : "(refused)")
        << c.input;
  }
}

// A label already in ASCII comes back without the xn-- prefix. Otherwise its ASCII letters go
// first, then a hyphen, then the encoded rest: "bücher" gives "bcher", "-", "kva". With no ASCII
// letters there is no second hyphen, as in "xn--tda".
TEST(PunycodeTest, EncodesLabelsOutsideAscii) {
  EXPECT_EQ(LabelToAscii("abc"), "abc");
  EXPECT_EQ(LabelToAscii("bücher"), "xn--bcher-kva");
  EXPECT_EQ(LabelToAscii("münchen"), "xn--mnchen-3ya");
  EXPECT_EQ(LabelToAscii("ü"), "xn--tda");
  EXPECT_EQ(LabelToAscii("公司"), "xn--55qx5d");
  EXPECT_EQ(LabelToAscii("правительство"), "xn--80aealotwbjpid2k");
  // Malformed UTF-8 yields no value rather than a replacement character. The byte 0xff cannot
  // occur anywhere in UTF-8.
  EXPECT_EQ(LabelToAscii("\xff"), std::nullopt);
  EXPECT_EQ(LabelToAscii("\xc3"), std::nullopt);          // cut short
  EXPECT_EQ(LabelToAscii("\xc0\xaf"), std::nullopt);      // overlong '/'
  // The three bytes carry the bits 0xd, 0x20 and 0x00, which join to U+D800, the first surrogate.
  EXPECT_EQ(LabelToAscii("\xed\xa0\x80"), std::nullopt);  // a surrogate
}

TEST(RegistrableDomainTest, FollowsThePublicSuffixList) {
  struct Case {
    const char* host;
    // The public suffix plus one label. Empty when the host is itself a suffix, is an IP address,
    // or has an empty label.
    const char* domain;
  };
  // For "a.b.example.com" the suffix is "com", so one more label gives "example.com". A trailing
  // dot is kept in the result, so "example.com." and "example.com" yield different texts.
  const Case kCases[] = {
      {"example.com", "example.com"},
      {"a.b.example.com", "example.com"},
      {"www.example.co.uk", "example.co.uk"},
      {"co.uk", ""},
      {"com", ""},
      // A private registry counts, as for cookies.
      {"me.github.io", "me.github.io"},
      {"github.io", ""},
      // A wildcard rule, and the exception that punches through it.
      {"b.kawasaki.jp", ""},
      {"x.b.kawasaki.jp", "x.b.kawasaki.jp"},
      {"city.kawasaki.jp", "city.kawasaki.jp"},
      {"a.city.kawasaki.jp", "city.kawasaki.jp"},
      // An unknown top-level name is a suffix by the default rule.
      {"example.notatld", "example.notatld"},
      {"localhost", ""},
      {"a.localhost", "a.localhost"},
      // Rules outside ASCII match their Punycode.
      {"xn--55qx5d.cn", ""},
      {"a.xn--55qx5d.cn", "a.xn--55qx5d.cn"},
      {"example.com.", "example.com."},
      {"127.0.0.1", ""},
      {"[::1]", ""},
      {"a..com", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(RegistrableDomain(c.host), c.domain) << c.host;
  }
  EXPECT_TRUE(IsPublicSuffix("co.uk"));
  EXPECT_TRUE(IsPublicSuffix("github.io"));
  EXPECT_FALSE(IsPublicSuffix("example.co.uk"));
  // An address has no registrable domain and yet is no public suffix, and the same holds for the
  // empty host. An empty result from RegistrableDomain therefore does not prove that a host is a
  // suffix.
  EXPECT_FALSE(IsPublicSuffix("127.0.0.1"));
  EXPECT_FALSE(IsPublicSuffix(""));
}

TEST(OriginTest, FromUrl) {
  struct Case {
    const char* url;
    const char* serialized;
    const char* location;
    // Not the same as serializing to "null": file origins do that too, yet they are not opaque.
    bool opaque;
    bool trustworthy;
  };
  // A port is dropped only when it is the default of its own scheme, so https loses 443 but keeps
  // 80. 65536 is one past the largest port and makes the origin opaque. A blob: URL takes the
  // origin of the URL inside it.
  const Case kCases[] = {
      {"http://Example.COM/a?b#c", "http://example.com", "http://example.com",
       false, false},
      {"https://example.com:443/", "https://example.com", "https://example.com",
       false, true},
      {"http://example.com:8080", "http://example.com:8080",
       "http://example.com:8080", false, false},
      {"http://example.com:80", "http://example.com", "http://example.com",
       false, false},
      {"https://example.com:80", "https://example.com:80",
       "https://example.com:80", false, true},
      {"http://user:pw@h.com:81/x", "http://h.com:81", "http://h.com:81", false,
       false},
      {"  HTTP:\\\\h.com\\x", "http://h.com", "http://h.com", false, false},
      {"ws://h:80/", "ws://h", "ws://h", false, false},
      {"wss://h/", "wss://h", "wss://h", false, true},
      {"ftp://h:21/", "ftp://h", "ftp://h", false, false},
      {"http://[0:0::1]:80/", "http://[::1]", "http://[::1]", false, true},
      {"http://127.1:8/", "http://127.0.0.1:8", "http://127.0.0.1:8", false,
       true},
      {"http://0x7f000001/", "http://127.0.0.1", "http://127.0.0.1", false,
       true},
      {"http://127.255.0.9/", "http://127.255.0.9", "http://127.255.0.9", false,
       true},
      {"http://128.0.0.1/", "http://128.0.0.1", "http://128.0.0.1", false,
       false},
      {"http://[::2]/", "http://[::2]", "http://[::2]", false, false},
      {"http://localhost:3000/", "http://localhost:3000",
       "http://localhost:3000", false, true},
      {"http://a.b.localhost/", "http://a.b.localhost", "http://a.b.localhost",
       false, true},
      {"http://localhost.example/", "http://localhost.example",
       "http://localhost.example", false, false},
      {"http://bücher.de/", "http://xn--bcher-kva.de",
       "http://xn--bcher-kva.de", false, false},
      {"blob:https://a.com/0-1", "https://a.com", "https://a.com", false, true},
      // file: pages serialize as "null" but read location.origin "file://".
      {"file:///etc/hostname", "null", "file://", false, true},
      {"file://localhost/etc/hostname", "null", "file://", false, true},
      {"file:///C:/dir/a.html", "null", "file://", false, true},
      {"file://server/share/a.html", "null", "file://", false, true},
      {"blob:file:///a", "null", "file://", false, true},
      // Opaque.
      {"data:text/html,<p>x", "null", "null", true, false},
      {"about:blank", "null", "null", true, false},
      {"javascript:alert(1)", "null", "null", true, false},
      {"blob:data:text/plain,x", "null", "null", true, false},
      {"chrome://crash", "null", "null", true, false},
      {"http://h.com:65536/", "null", "null", true, false},
      {"http://h.com:8x/", "null", "null", true, false},
      {"http://a b.com/", "null", "null", true, false},
      {"http://1.2.3.256/", "null", "null", true, false},
      {"http://[::1/", "null", "null", true, false},
      {"http:///", "null", "null", true, false},
      {"no scheme", "null", "null", true, false},
      {"", "null", "null", true, false},
  };
  for (const Case& c : kCases) {
    // There is no error result to check: text that cannot be parsed, even the empty string, still
    // gives an origin, an opaque one.
    const Origin origin = Origin::FromUrl(c.url);
    EXPECT_EQ(origin.Serialize(), c.serialized) << c.url;
    EXPECT_EQ(origin.SerializeForLocation(), c.location) << c.url;
    EXPECT_EQ(origin.opaque(), c.opaque) << c.url;
    EXPECT_EQ(origin.IsPotentiallyTrustworthy(), c.trustworthy) << c.url;
  }
}

TEST(OriginTest, SameOriginAndSameSite) {
  struct Case {
    const char* a;
    const char* b;
    bool same_origin;
    bool same_site;
  };
  const Case kCases[] = {
      {"http://a.com/x", "http://A.com:80/y", true, true},
      {"http://a.com", "https://a.com", false, false},
      {"http://a.com", "http://a.com:81", false, true},
      {"http://www.a.com", "http://b.a.com", false, true},
      {"https://a.co.uk", "https://b.co.uk", false, false},
      {"https://x.github.io", "https://y.github.io", false, false},
      {"https://x.www.ck", "https://y.www.ck", false, true},
      {"http://127.0.0.1", "http://127.0.0.1:8080", false, true},
      {"http://127.0.0.1", "http://127.0.0.2", false, false},
      {"http://127.0.0.1", "http://localhost", false, false},
      {"ws://a.com", "http://a.com", false, true},
      {"wss://a.com", "http://a.com", false, false},
      {"http://a.com", "blob:http://a.com/1", true, true},
      // Two file pages cannot reach each other, nor one page another of
      // the same path.
      {"file:///a.html", "file:///a.html", false, true},
      {"file:///a.html", "http://a.com", false, false},
      {"data:,x", "data:,x", false, false},
      {"about:blank", "http://a.com", false, false},
  };
  for (const Case& c : kCases) {
    const Origin a = Origin::FromUrl(c.a);
    const Origin b = Origin::FromUrl(c.b);
    // Both relations must be symmetric, so each pair is also asked the other way round.
    EXPECT_EQ(a.IsSameOriginWith(b), c.same_origin) << c.a << " " << c.b;
    EXPECT_EQ(b.IsSameOriginWith(a), c.same_origin) << c.b << " " << c.a;
    EXPECT_EQ(a.IsSameSiteWith(b), c.same_site) << c.a << " " << c.b;
    EXPECT_EQ(b.IsSameSiteWith(a), c.same_site) << c.b << " " << c.a;
  }
}

TEST(OriginTest, OpaqueAndFileOriginsAreSameOnlyWithThemselves) {
  for (const char* url : {"data:,x", "file:///a.html"}) {
    const Origin origin = Origin::FromUrl(url);
    // A copy keeps the identity of its source, so passing such an origin by value does not cut a
    // page off from itself.
    const Origin copy = origin;
    EXPECT_TRUE(origin.IsSameOriginWith(origin)) << url;
    EXPECT_TRUE(origin.IsSameOriginWith(copy)) << url;
    EXPECT_TRUE(origin.IsSameSiteWith(copy)) << url;
    // Parsing again makes a new identity, even from identical text. Code that needs the same
    // origin later must keep the object, not the URL.
    EXPECT_FALSE(origin.IsSameOriginWith(Origin::FromUrl(url))) << url;
  }
  EXPECT_FALSE(Origin().IsSameOriginWith(Origin()));
}

TEST(OriginTest, ForDocument) {
  const Origin creator = Origin::FromUrl("http://a.com/p");
  struct Case {
    const char* url;
    bool with_creator;
    bool sandboxed;
    bool same_as_creator;
    const char* serialized;
  };
  const Case kCases[] = {
      {"about:blank", true, false, true, "http://a.com"},
      {"about:blank#top", true, false, true, "http://a.com"},
      {"ABOUT:SRCDOC", true, false, true, "http://a.com"},
      {"about:blank", false, false, false, "null"},
      {"about:blank", true, true, false, "null"},
      {"http://a.com/q", true, true, false, "null"},
      {"http://a.com/q", true, false, true, "http://a.com"},
      {"http://b.com/", true, false, false, "http://b.com"},
      {"data:,x", true, false, false, "null"},
  };
  for (const Case& c : kCases) {
    // Widens byte by byte, one UTF-16 unit for each char. That is correct only while the URLs in
    // this table are plain ASCII.
    const std::u16string url(c.url,
                             c.url + std::char_traits<char>::length(c.url));
    const Origin origin = Origin::ForDocument(
        url, c.with_creator ? &creator : nullptr, c.sandboxed);
    EXPECT_EQ(origin.IsSameOriginWith(creator), c.same_as_creator) << c.url;
    EXPECT_EQ(origin.Serialize(), c.serialized) << c.url;
  }
}

}  // namespace
}  // namespace velto
