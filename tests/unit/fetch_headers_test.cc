/*
 * Pins down which methods and headers page script may send, which of them count as safelisted for
 * CORS, and which response headers script may read. Most tests walk a table or list of names and
 * attach the failing entry to the message, since one loop covers many cases. The functions under
 * test are called with plain strings and the tests share no state, so they can run in any order.
 * Near misses such as TRACES or Hosts sit beside the real names to show that whole names are
 * compared.
 */
#include "platform/common/fetch_headers.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace velto {
namespace {

TEST(FetchHeadersTest, MethodsScriptMayNotSendAndTheirCase) {
  // Mixed case on purpose: a forbidden method is recognised however script spells it.
  for (const char* method : {"CONNECT", "trace", "Track"}) {
    EXPECT_TRUE(IsForbiddenMethod(method)) << method;
  }
  // TRACES and CONNECTX begin with forbidden names, so a prefix match would fail here.
  for (const char* method : {"GET", "PATCH", "TRACES", "CONNECTX"}) {
    EXPECT_FALSE(IsForbiddenMethod(method)) << method;
  }
  EXPECT_EQ(NormalizeMethod("post"), "POST");
  EXPECT_EQ(NormalizeMethod("Delete"), "DELETE");
  EXPECT_EQ(NormalizeMethod("options"), "OPTIONS");
  // Only the standard methods are upper-cased; a server may tell "patch"
  // from "PATCH".
  EXPECT_EQ(NormalizeMethod("patch"), "patch");
  // This check is case-sensitive: "post" is refused although NormalizeMethod() turns it into
  // "POST". A caller has to normalize first.
  EXPECT_TRUE(IsCorsSafelistedMethod("POST"));
  EXPECT_FALSE(IsCorsSafelistedMethod("post"));
  EXPECT_FALSE(IsCorsSafelistedMethod("PUT"));
}

TEST(FetchHeadersTest, HeadersTheBrowserKeepsForItself) {
  const struct {
    const char* name;
    // The value matters for the three override headers: they are forbidden when they name a
    // forbidden method. "get, connect" is taken apart at the comma and one bad entry is enough,
    // and " track " is trimmed before it is compared. For the other forbidden rows the name
    // decides, by whole name or by a prefix: "proxy-" alone is refused, while X-Proxy, which has
    // the word elsewhere, is allowed.
    const char* value;
    bool forbidden;
  } kCases[] = {
      {"Host", "evil.example", true},
      {"cookie", "a=1", true},
      {"Cookie2", "", true},
      {"ORIGIN", "https://bank.example", true},
      {"Referer", "x", true},
      {"Content-Length", "3", true},
      {"Accept-Charset", "x", true},
      {"Accept-Encoding", "gzip", true},
      {"Access-Control-Request-Method", "PUT", true},
      {"Access-Control-Request-Anything", "x", true},
      {"Connection", "close", true},
      {"Date", "x", true},
      {"DNT", "1", true},
      {"Expect", "100-continue", true},
      {"Keep-Alive", "x", true},
      {"TE", "trailers", true},
      {"Trailer", "x", true},
      {"Transfer-Encoding", "chunked", true},
      {"Upgrade", "websocket", true},
      {"Via", "x", true},
      {"Proxy-Authorization", "x", true},
      {"proxy-", "x", true},
      {"Sec-Fetch-Site", "same-origin", true},
      {"X-HTTP-Method-Override", "TRACE", true},
      {"X-Method-Override", "get, connect", true},
      {"X-HTTP-Method", " track ", true},
      // Allowed: script's own, and overrides naming a method it may use.
      {"X-HTTP-Method-Override", "PUT", false},
      {"X-HTTP-Method-Override", "TRACES", false},
      {"Accept", "x", false},
      {"Authorization", "Basic eA==", false},
      {"X-Proxy", "x", false},
      {"Hosts", "x", false},
      {"Set-Cookie", "a=1", false},
  };
  for (const auto& c : kCases) {
    // The value goes into the message as well, because X-HTTP-Method-Override appears in several
    // rows.
    EXPECT_EQ(IsForbiddenRequestHeader(c.name, c.value), c.forbidden)
        << c.name << ": " << c.value;
  }
}

TEST(FetchHeadersTest, SafelistedRequestHeadersByNameAndValue) {
  // 5 + 124 = 129 bytes, one more than a safelisted value may have. The row with substr(1) drops
  // the first letter and passes at 128.
  const std::string long_accept = "text/" + std::string(124, 'a');
  const struct {
    const char* name;
    // A std::string rather than a pointer, so rows can hold built values such as |long_accept|. A
    // quote or control byte spoils an Accept value, and an underscore an Accept-Language one.
    // Content-Type is judged by its type without regard to case or outer spaces, yet a quoted
    // charset fails. Range must be a single range with a start, not reversed.
    std::string value;
    bool safelisted;
  } kCases[] = {
      {"Accept", "application/json", true},
      {"accept", "*/*", true},
      {"Accept", "text/\"x\"", false},
      {"Accept", std::string("a\x01", 2), false},
      {"Accept", long_accept, false},
      {"Accept", long_accept.substr(1), true},
      {"Accept-Language", "en-US,en;q=0.9", true},
      {"Accept-Language", "en_US", false},
      {"Content-Language", "de", true},
      {"Content-Type", "text/plain", true},
      {"Content-Type", "Text/Plain; charset=utf-8", true},
      {"content-type", " application/x-www-form-urlencoded ", true},
      {"Content-Type", "multipart/form-data; boundary=x", true},
      {"Content-Type", "application/json", false},
      {"Content-Type", "text/plain; charset=\"utf-8\"", false},
      {"Range", "bytes=0-", true},
      {"Range", "bytes=10-20", true},
      {"Range", "bytes=20-10", false},
      {"Range", "bytes=-500", false},
      {"Range", "bytes=0-1,3-4", false},
      {"Range", "Bytes=0-", false},
      {"X-Requested-With", "XMLHttpRequest", false},
      {"Authorization", "Basic eA==", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsCorsSafelistedRequestHeader(c.name, c.value), c.safelisted)
        << c.name << ": " << c.value;
  }
}

TEST(FetchHeadersTest, UnsafeNamesAreLowerSortedAndDistinct) {
  // X-B is given twice and reported once, in lower case. Accept is left out because its value is
  // safelisted; Content-Type is listed because text/xml is not.
  EXPECT_EQ(CorsUnsafeRequestHeaderNames({{"X-B", "1"},
                                          {"Accept", "*/*"},
                                          {"x-a", "2"},
                                          {"X-B", "3"},
                                          {"Content-Type", "text/xml"}}),
            (std::vector<std::string>{"content-type", "x-a", "x-b"}));
  EXPECT_TRUE(CorsUnsafeRequestHeaderNames({{"Accept", "*/*"}}).empty());
  // Safelisted values that come to more than 1024 bytes all need asking.
  const std::string value(120, 'a');
  // Nine values of 120 bytes make 1080, over the limit, though each is short enough alone. Both
  // names are then reported, once each.
  ByteHeaders many;
  for (int i = 0; i < 9; ++i) {
    many.emplace_back(i % 2 ? "Accept" : "Accept-Language", value);
  }
  EXPECT_EQ(CorsUnsafeRequestHeaderNames(many),
            (std::vector<std::string>{"accept", "accept-language"}));
  // Eight values make 960 bytes, and nothing needs asking any more.
  many.pop_back();
  EXPECT_TRUE(CorsUnsafeRequestHeaderNames(many).empty());
}

TEST(FetchHeadersTest, ResponseHeadersScriptReadsOfAnyCorsResponse) {
  for (const char* name :
       {"Cache-Control", "content-language", "Content-Length", "Content-Type",
        "Expires", "Last-Modified", "Pragma"}) {
    EXPECT_TRUE(IsCorsSafelistedResponseHeaderName(name)) << name;
  }
  // Ordinary headers such as ETag and Date are not readable by default either.
  for (const char* name : {"Set-Cookie", "ETag", "X-Secret", "Date"}) {
    EXPECT_FALSE(IsCorsSafelistedResponseHeaderName(name)) << name;
  }
  EXPECT_TRUE(IsForbiddenResponseHeaderName("set-cookie"));
  EXPECT_TRUE(IsForbiddenResponseHeaderName("Set-Cookie2"));
  // The extra letter shows that the name is matched whole, not as a prefix.
  EXPECT_FALSE(IsForbiddenResponseHeaderName("Set-Cookies"));
}

TEST(FetchHeadersTest, ListsSplitAtCommasTrimmed) {
  // Spaces and tabs around an entry go, but the empty entry between two commas stays.
  EXPECT_EQ(SplitHeaderList(" PUT ,\tDELETE,,x "),
            (std::vector<std::string>{"PUT", "DELETE", "", "x"}));
  // An empty header gives one empty entry, not an empty list, so a caller's loop still runs once.
  EXPECT_EQ(SplitHeaderList(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace velto
