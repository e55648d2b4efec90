/*
 * Checks the helpers that vet outgoing headers, read a response head and interpret its fields:
 * tokens and values, status and header lines, authentication, content type and redirects. Most
 * tests walk a table of inputs and results. Those about the response head go through HeadOf, which
 * feeds lines one at a time into a single ResponseHead, because what a line means depends on the
 * ones before it.
 */
#include "platform/browser/net/http_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::browser::net {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(HttpUtilTest, TokensAreWhatMethodsAndHeaderNamesMayBe) {
  // A space, colon or line end inside a method or name would end it early on the wire. The last
  // row gives its length, as otherwise the view would stop at the NUL and hold the valid token
  // "nul".
  const struct {
    std::string_view text;
    bool token;
  } kCases[] = {
      {"GET", true},
      {"X-Custom_Header.1", true},
      {"!#$%&'*+-.^_`|~", true},
      {"", false},
      {"Bad Name", false},
      {"X-Colon:", false},
      {"GET /other HTTP/1.1\r\nX:", false},
      {"tab\there", false},
      {"quote\"", false},
      {"(comment)", false},
      {"caf\xc3\xa9", false},
      {std::string_view("nul\0", 4), false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsToken(c.text), c.token) << c.text;
  }
}

TEST(HttpUtilTest, HeaderValuesMayNotEndTheirLine) {
  // Only CR, LF and NUL are refused here, even as the last character. Tabs, quotes and bytes above
  // 0x7F may stay.
  const struct {
    std::string_view value;
    bool safe;
  } kCases[] = {
      {"", true},
      {"text/html; q=0.9", true},
      {"tabs\tand \"quotes\"", true},
      {"caf\xc3\xa9", true},
      {"a\r\nX-Injected: 1", false},
      {"a\nX-Injected: 2", false},
      {"a\r", false},
      {std::string_view("a\0b", 3), false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsSafeHeaderValue(c.value), c.safe) << c.value;
  }
}

TEST(HttpUtilTest, HasHeaderComparesNamesWithoutCase) {
  const WireHeaders headers = {{"Content-Type", "text/plain"}, {"X-A", ""}};
  // The whole name must match, so "Content" does not find Content-Type. A header with an empty
  // value, like X-A, is still present.
  EXPECT_TRUE(HasHeader(headers, "content-type"));
  EXPECT_TRUE(HasHeader(headers, "x-a"));
  EXPECT_FALSE(HasHeader(headers, "Content"));
  EXPECT_FALSE(HasHeader({}, "X-A"));
}

TEST(HttpUtilTest, TrimLineValue) {
  // Spaces and tabs go from both ends, CR and LF only from the back. The tail is stripped as a mix
  // and not as one line end, so "value \r \n" loses all four characters.
  const struct {
    std::string_view text;
    std::string_view trimmed;
  } kCases[] = {
      {"", ""},
      {"  \t value \t\r\n", "value"},
      {"a b", "a b"},
      // A line end counts only at the end.
      {"\r\nvalue", "\r\nvalue"},
      {"value \r \n", "value"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TrimLineValue(c.text), c.trimmed) << c.text;
  }
}

// The lines must come in wire order: a folded one adds to the header before it, and a new status
// line discards what was gathered so far.
ResponseHead HeadOf(const std::vector<std::string_view>& lines) {
  ResponseHead head;
  for (std::string_view line : lines) {
    AddResponseHeadLine(line, &head);
  }
  return head;
}

TEST(HttpUtilTest, StatusLines) {
  // The status is read digit by digit up to the first other character, so "20x OK" gives 20 and no
  // text. A line without a code gives 0. The text may be missing with or without the space before
  // it, and is trimmed at its end.
  const struct {
    std::string_view line;
    int status;
    std::string_view text;
  } kCases[] = {
      {"HTTP/1.1 200 OK\r\n", 200, "OK"},
      {"HTTP/1.1 404 Not Found\r\n", 404, "Not Found"},
      {"HTTP/1.1 418 I'm a teapot  \r\n", 418, "I'm a teapot"},
      {"HTTP/1.0 500 Internal Server Error\n", 500, "Internal Server Error"},
      {"HTTP/1.1 204\r\n", 204, ""},
      {"HTTP/1.1 204", 204, ""},
      {"HTTP/2 302 \r\n", 302, ""},
      {"HTTP/1.1 20x OK\r\n", 20, ""},
      {"HTTP/1.1\r\n", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const ResponseHead head = HeadOf({c.line});
    EXPECT_EQ(head.status, c.status);
    EXPECT_EQ(head.status_text, c.text);
    EXPECT_THAT(head.headers, IsEmpty());
  }
}

TEST(HttpUtilTest, HeaderLinesKeepTheirOrderAndRepeats) {
  const ResponseHead head =
      HeadOf({"HTTP/1.1 200 OK\r\n", "Content-Type:  text/html \r\n",
              "Set-Cookie: a=1\r\n", "Set-Cookie: b=2\r\n", "X-Empty:\r\n",
              "X-Colons: a: b\r\n", "\r\n"});
  EXPECT_EQ(head.status, 200);
  // Repeats stay separate pairs, since Set-Cookie values cannot be merged into one. The name ends
  // at the first colon, so X-Colons keeps "a: b", and the blank line that closes the head adds
  // nothing.
  EXPECT_THAT(head.headers,
              ElementsAre(Pair("Content-Type", "text/html"),
                          Pair("Set-Cookie", "a=1"), Pair("Set-Cookie", "b=2"),
                          Pair("X-Empty", ""), Pair("X-Colons", "a: b")));
}

TEST(HttpUtilTest, LinesThatAreNoHeaderAreSkipped) {
  // A line needs a colon with a name before it; otherwise it is dropped and the rest of the head
  // is still read.
  const ResponseHead head = HeadOf(
      {"HTTP/1.1 200 OK\r\n", "no colon here\r\n", ": no name\r\n", "\r\n"});
  EXPECT_THAT(head.headers, IsEmpty());
}

TEST(HttpUtilTest, AFoldedLineContinuesThePreviousValue) {
  const ResponseHead head =
      HeadOf({"HTTP/1.1 200 OK\r\n", "X-Long: first\r\n", "  second\r\n",
              "\tthird\r\n", "X-Next: n\r\n"});
  // A leading space or tab marks a continuation. Its trimmed text is joined with one space, so
  // three lines make "first second third".
  EXPECT_THAT(head.headers, ElementsAre(Pair("X-Long", "first second third"),
                                        Pair("X-Next", "n")));
  // With nothing to continue, it is dropped.
  EXPECT_THAT(HeadOf({"HTTP/1.1 200 OK\r\n", " orphan\r\n"}).headers,
              IsEmpty());
}

TEST(HttpUtilTest, AFinalResponseReplacesAnInterimOne) {
  const ResponseHead head =
      HeadOf({"HTTP/1.1 100 Continue\r\n", "X-Interim: 1\r\n", "\r\n",
              "HTTP/1.1 201 Created\r\n", "Location: /new\r\n", "\r\n"});
  // The blank line after the 100 does not end the reading. The next status line starts afresh, so
  // X-Interim is gone and only the final response's header is left.
  EXPECT_EQ(head.status, 201);
  EXPECT_EQ(head.status_text, "Created");
  EXPECT_THAT(head.headers, ElementsAre(Pair("Location", "/new")));
}

TEST(HttpUtilTest, BasicRealm) {
  // No value means there is no Basic challenge to answer, while an empty string is a Basic
  // challenge that names no realm. The scheme must be a whole word, so "Basically" does not count,
  // and a Bearer header ahead of it is passed over. In a quoted realm a backslash stands for the
  // character after it; an unquoted one ends at a space or comma.
  const struct {
    const char* what;
    WireHeaders headers;
    std::optional<std::string> realm;
  } kCases[] = {
      {"quoted", {{"WWW-Authenticate", "Basic realm=\"Velto\""}}, "Velto"},
      {"escapes",
       {{"WWW-Authenticate", R"(Basic realm="a \"b\" \\c")"}},
       R"(a "b" \c)"},
      {"unterminated quote",
       {{"WWW-Authenticate", "Basic realm=\"open"}},
       "open"},
      {"unquoted to a comma",
       {{"WWW-Authenticate", "Basic realm=site, charset=\"UTF-8\""}},
       "site"},
      {"unquoted to a space", {{"WWW-Authenticate", "Basic realm=x y"}}, "x"},
      {"no realm", {{"WWW-Authenticate", "Basic"}}, ""},
      {"any case", {{"www-authenticate", "  bAsIc realm=\"r\"  "}}, "r"},
      {"first Basic challenge wins",
       {{"WWW-Authenticate", "Bearer realm=\"token\""},
        {"WWW-Authenticate", "Basic realm=\"one\""},
        {"WWW-Authenticate", "Basic realm=\"two\""}},
       "one"},
      {"not Basic", {{"WWW-Authenticate", "Digest realm=\"d\""}}, std::nullopt},
      {"Basic only as a prefix",
       {{"WWW-Authenticate", "Basically realm=\"b\""}},
       std::nullopt},
      {"another header",
       {{"Proxy-Authenticate", "Basic realm=\"p\""}},
       std::nullopt},
      {"no challenge", {}, std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BasicRealm(c.headers), c.realm) << c.what;
  }
}

TEST(HttpUtilTest, BasicAuthorizationEncodesUserColonPassword) {
  // The colon is there even with both parts empty: ":" is one byte and gives "Og==". The next rows
  // walk through the padding: "a:" has two bytes and one "=", "ab:" three and none, "ab:c" four
  // and two. Bytes are encoded as they come, so FF 3A FE gives "/zr+", which also shows the last
  // two characters of the alphabet.
  const struct {
    std::string_view username;
    std::string_view password;
    std::string_view authorization;
  } kCases[] = {
      {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {"user", "pa55", "Basic dXNlcjpwYTU1"},
      {"", "", "Basic Og=="},
      {"a", "", "Basic YTo="},
      {"ab", "", "Basic YWI6"},
      {"ab", "c", "Basic YWI6Yw=="},
      {"user", "p\xc3\xa4ss", "Basic dXNlcjpww6Rzcw=="},
      {"\xff", "\xfe", "Basic /zr+"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BasicAuthorization(c.username, c.password), c.authorization)
        << c.username << ":" << c.password;
  }
}

TEST(HttpUtilTest, MimeType) {
  // The type is what stands before the first semicolon, trimmed and in lower case. Of two headers
  // the first counts, and a missing header gives the same empty result as an empty one.
  const struct {
    WireHeaders headers;
    std::string_view type;
  } kCases[] = {
      {{{"Content-Type", "text/html"}}, "text/html"},
      {{{"content-type", "Text/HTML; charset=UTF-8"}}, "text/html"},
      {{{"Content-Type", " application/json ;x=1"}}, "application/json"},
      {{{"Content-Type", ""}}, ""},
      {{{"X-Other", "text/plain"}}, ""},
      {{{"Content-Type", "image/png"}, {"Content-Type", "text/plain"}},
       "image/png"},
      {{}, ""},
  };
  for (const auto& c : kCases) {
    // The label reads the first header only if there is one, because the last row has none.
    EXPECT_EQ(MimeType(c.headers), c.type)
        << (c.headers.empty() ? "" : c.headers[0].second);
  }
}

TEST(HttpUtilTest, RedirectStatuses) {
  // Going through all codes from 100 to 599 also proves that neighbours such as 300, 304 and 306
  // are not followed.
  for (int status = 100; status < 600; ++status) {
    const bool redirect = status == 301 || status == 302 || status == 303 ||
                          status == 307 || status == 308;
    EXPECT_EQ(IsRedirectStatus(status), redirect) << status;
  }
}

TEST(HttpUtilTest, RedirectsTurnSomeRequestsIntoGets) {
  // A 303 turns every method here but GET and HEAD into a GET, a 301 or 302 only POST, and 307 and
  // 308 none. Methods are compared with case: "post" is not POST, so a 302 leaves it alone, yet a
  // 303 still changes it. GET gives false because there is nothing to change.
  const struct {
    std::string_view method;
    int status;
    bool becomes_get;
  } kCases[] = {
      {"POST", 301, true},  {"POST", 302, true},  {"POST", 303, true},
      {"POST", 307, false}, {"POST", 308, false}, {"PUT", 301, false},
      {"PUT", 302, false},  {"PUT", 303, true},   {"DELETE", 303, true},
      {"HEAD", 303, false}, {"HEAD", 301, false}, {"GET", 303, false},
      {"GET", 301, false},  {"post", 302, false}, {"post", 303, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RedirectBecomesGet(c.method, c.status), c.becomes_get)
        << c.method << " " << c.status;
  }
}

TEST(HttpUtilTest, BodyHeadersAreContentOnes) {
  // A body header starts with "Content-" in any case and has at least one character after it, so
  // the bare prefix fails, as does X-Content-Type with the prefix further in.
  const struct {
    std::string_view name;
    bool body;
  } kCases[] = {
      {"Content-Type", true}, {"content-length", true},
      {"CONTENT-MD5", true},  {"Content-", false},
      {"Content", false},     {"X-Content-Type", false},
      {"Accept", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsBodyHeader(c.name), c.body) << c.name;
  }
}

}  // namespace
}  // namespace velto::browser::net
