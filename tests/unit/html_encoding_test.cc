// Pages in the encodings a Chinese client meets, told apart as a browser
// tells them: a BOM, the response's charset, a <meta> in the first 1024
// bytes, else UTF-8; the Windows build runs the same table
// (tests/windows).
#include "platform/renderer/html/html_encoding.h"

#include <cctype>
#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/html/document_tree_builder.h"

namespace velto::renderer {
namespace {

// 直播间 · 主播 in GBK.
constexpr char kGbkTitle[] =
    "\xD6\xB1\xB2\xA5\xBC\xE4 \xA1\xA4 \xD6\xF7\xB2\xA5";
// 直播間 in Big5.
constexpr char kBig5Title[] = "\xAA\xBD\xBC\xBD\xB6\xA1";

// Writes the low byte of each unit first, so U+FEFF becomes FF FE. It works on UTF-16 units, not
// characters: an emoji goes through as its two surrogates, four bytes in all.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The same with the high byte first, so U+FEFF becomes FE FF. The two marks are what tells the
// byte orders apart.
std::string Utf16Be(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

// So much markup that what follows starts past the prescan's 1024 bytes.
std::string Padding(size_t length) {
  // The comment's delimiters take 4 + 3 = 7 bytes, so the result is exactly |length| bytes long.
  // |length| must be at least 7: below that the unsigned subtraction wraps round to a huge count.
  return "<!--" + std::string(length - 7, ' ') + "-->";
}

// One page as its raw bytes arrive, with the encoding and the title that should come out.
struct PageCase {
  // Also the source of the test's name, so it must stay unique once punctuation and spaces have
  // become underscores.
  const char* name;
  // The response's Content-Type; nullptr for none (a file, say).
  const char* content_type;
  // In the page's own encoding, which is why many titles are spelled as byte escapes.
  std::string bytes;
  // The name of the encoding chosen, not the label in the page: a page that says gb2312 is
  // expected to report GBK.
  const char* character_set;
  // In UTF-8 whatever the page's encoding was.
  std::string title;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
// without it the struct would be shown as a dump of its bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class HtmlEncodingTest : public testing::TestWithParam<PageCase> {};

TEST_P(HtmlEncodingTest, ReadsThePageAsABrowserDoes) {
  const PageCase& c = GetParam();
  // A null Content-Type must not reach the parser, hence the test. A header with no charset, or
  // with an unknown one, also comes to nullopt, so in all these cases the choice is left to the
  // page's own bytes.
  const std::optional<TextEncoding> transport =
      c.content_type ? EncodingFromContentType(c.content_type) : std::nullopt;
  const DecodedText text = DecodeHtml(c.bytes, transport);
  // Checked apart from the title, because a title in plain ASCII such as "late" reads the same in
  // GBK and UTF-8 and could not show a wrong choice.
  EXPECT_EQ(EncodingName(text.encoding), c.character_set);
  CefRefPtr<dom::Document> document = dom::Document::Create();
  // The decoded text goes through the real tree builder, run to its end, so the title compared
  // below has passed through decoding and parsing together.
  dom::DocumentTreeBuilder(document, text.utf8).RunToEnd();
  EXPECT_EQ(UTF16ToUTF8(document->Title()), c.title);
}

// The padded rows mark the edge of the prescan. The meta tag is 18 bytes long: after 1000 bytes it
// ends at 1018 and is seen, after 1010 it would end at 1028 and is not, and after 1030 it starts
// too late. Other rows settle precedence: a byte order mark beats the response's charset, which
// beats the meta, and an unknown label is passed over for the next source. UTF-16 named by the
// response without a mark is read as little-endian.
INSTANTIATE_TEST_SUITE_P(
    Pages,
    HtmlEncodingTest,
    testing::Values(
        PageCase{"gbk by the response", "text/html; charset=GBK",
                 std::string("<title>") + kGbkTitle + "</title>", "GBK",
                 "直播间 · 主播"},
        PageCase{"gbk by meta charset gb2312", "text/html",
                 std::string("<!doctype html><html><head>"
                             "<meta charset=\"gb2312\"><title>") +
                     kGbkTitle + "</title>",
                 "GBK", "直播间 · 主播"},
        PageCase{"gb18030 by http-equiv", nullptr,
                 "<meta http-equiv=\"Content-Type\" "
                 "content=\"text/html; charset=gb18030\">"
                 "<title>\xD6\xB1\xB2\xA5 \x94\x39\xFC\x36</title>",
                 "gb18030", "直播 😀"},
        PageCase{
            "big5 by meta", nullptr,
            std::string("<meta charset=big5><title>") + kBig5Title + "</title>",
            "Big5", "直播間"},
        PageCase{"shift_jis by meta", nullptr,
                 "<META CHARSET='Shift_JIS'><title>\x94\x7A\x90\x4D</title>",
                 "Shift_JIS", "配信"},
        PageCase{"euc-kr by the response", "text/html;charset=euc-kr",
                 "<title>\xB9\xE6\xBC\xDB</title>", "EUC-KR", "방송"},
        PageCase{"latin1 is windows-1252", "text/html; charset=latin1",
                 "<title>\x93\x63\x61\x66\xE9\x94 \x80</title>", "windows-1252",
                 "“café” €"},
        PageCase{"utf-16le by its mark", nullptr,
                 Utf16Le(u"\uFEFF<title>直播 😀</title>"), "UTF-16LE", "直播 😀"},
        PageCase{"utf-16be by its mark", "text/html; charset=gbk",
                 Utf16Be(u"\uFEFF<title>直播</title>"), "UTF-16BE", "直播"},
        PageCase{"utf-16 by the response", "text/html; charset=utf-16",
                 Utf16Le(u"<title>直播</title>"), "UTF-16LE", "直播"},
        PageCase{"a utf-8 mark wins over the response",
                 "text/html; charset=gbk", "\xEF\xBB\xBF<title>直播</title>",
                 "UTF-8", "直播"},
        PageCase{
            "the response wins over the meta", "text/html; charset=gbk",
            std::string("<meta charset=big5><title>") + kGbkTitle + "</title>",
            "GBK", "直播间 · 主播"},
        PageCase{"a quoted charset", "text/html; charset=\"gbk\"",
                 std::string("<title>") + kGbkTitle + "</title>", "GBK",
                 "直播间 · 主播"},
        PageCase{
            "an unknown response charset leaves it to the meta",
            "text/html; charset=x-unknown",
            std::string("<meta charset=gbk><title>") + kGbkTitle + "</title>",
            "GBK", "直播间 · 主播"},
        PageCase{"no declaration is utf-8", nullptr, "<title>直播</title>",
                 "UTF-8", "直播"},
        PageCase{"a meta past 1024 bytes is not seen", nullptr,
                 Padding(1030) + "<meta charset=gbk><title>late</title>",
                 "UTF-8", "late"},
        PageCase{"a meta cut by the 1024th byte is not seen", nullptr,
                 Padding(1010) + "<meta charset=gbk><title>late</title>",
                 "UTF-8", "late"},
        PageCase{"a meta just inside 1024 bytes is", nullptr,
                 Padding(1000) + "<meta charset=gbk><title>" + kGbkTitle +
                     "</title>",
                 "GBK", "直播间 · 主播"},
        PageCase{"a meta in a comment is not one", nullptr,
                 "<!-- <meta charset=gbk> --><title>直播</title>", "UTF-8",
                 "直播"},
        PageCase{"a meta in an attribute value is not one", nullptr,
                 "<div title='<meta charset=gbk>'><title>直播</title>", "UTF-8",
                 "直播"},
        PageCase{"content without http-equiv is no declaration", nullptr,
                 "<meta content=\"text/html; charset=gbk\">"
                 "<title>直播</title>",
                 "UTF-8", "直播"},
        // Bytes that ASCII markup was read from are not UTF-16.
        PageCase{"a declared utf-16 is utf-8", nullptr,
                 "<meta charset=utf-16><title>直播</title>", "UTF-8", "直播"},
        PageCase{"an unknown meta label leaves it to the next meta", nullptr,
                 std::string("<meta charset=klingon><meta charset=gbk>"
                             "<title>") +
                     kGbkTitle + "</title>",
                 "GBK", "直播间 · 主播"},
        PageCase{"http-equiv content with a single-quoted charset", nullptr,
                 std::string("<meta content=\"text/html; charset='big5'\" "
                             "http-equiv=content-type><title>") +
                     kBig5Title + "</title>",
                 "Big5", "直播間"}),
    [](const testing::TestParamInfo<PageCase>& info) {
      // Test names may hold only letters, digits and underscores, so "gbk by the response" becomes
      // "gbk_by_the_response". The cast in the loop matters because isalnum() is undefined for a
      // negative char.
      std::string name;
      for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(TextEncodingLabelTest, LabelsNameTheWebsEncodings) {
  const struct {
    const char* label;
    // No value means that the label is not one to decode by, which is different from falling back
    // to UTF-8; that choice is made elsewhere.
    std::optional<TextEncoding> encoding;
  } cases[] = {
      {"gb2312", TextEncoding::kGbk},
      {"GBK", TextEncoding::kGbk},
      {"gb18030", TextEncoding::kGb18030},
      {" Latin1\t", TextEncoding::kWindows1252},
      {"ascii", TextEncoding::kWindows1252},
      {"iso-8859-1", TextEncoding::kWindows1252},
      {"utf8", TextEncoding::kUtf8},
      {"x-sjis", TextEncoding::kShiftJis},
      {"ks_c_5601-1987", TextEncoding::kEucKr},
      {"big5-hkscs", TextEncoding::kBig5},
      {"unicode", TextEncoding::kUtf16Le},
      {"utf-16be", TextEncoding::kUtf16Be},
      // Encodings this platform does not decode, and none.
      {"iso-8859-2", std::nullopt},
      {"utf 8", std::nullopt},
      {"", std::nullopt},
  };
  // Several labels share one encoding: ascii, latin1 and iso-8859-1 all mean windows-1252, and
  // gb2312 means GBK. Case and outer blanks do not matter, as " Latin1\t" shows, but a blank
  // inside the label does, so "utf 8" is unknown.
  for (const auto& c : cases)
    EXPECT_EQ(EncodingForLabel(c.label), c.encoding) << c.label;
}

TEST(TextEncodingLabelTest, ContentTypeCharset) {
  // The header has to be read as a MIME type, not searched for "charset=". The semicolon in
  // format="a;b" is inside quotes and ends nothing, a quoted charset loses its quotes, and text
  // after the charset's own semicolon is not part of it. An empty charset counts as none.
  const struct {
    const char* content_type;
    std::optional<TextEncoding> encoding;
  } cases[] = {
      {"text/html; charset=gbk", TextEncoding::kGbk},
      {"text/html;charset=\"Big5\";q=1", TextEncoding::kBig5},
      {"text/html; format=\"a;b\"; charset=euc-kr", TextEncoding::kEucKr},
      {"text/javascript; charset=utf-8 ", TextEncoding::kUtf8},
      // The first charset counts.
      {"text/html; charset=gbk; charset=big5", TextEncoding::kGbk},
      {"text/html", std::nullopt},
      {"text/html; charset=", std::nullopt},
      // Not a MIME type at all.
      {"charset=gbk", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EncodingFromContentType(c.content_type), c.encoding)
        << c.content_type;
}

}  // namespace
}  // namespace velto::renderer
