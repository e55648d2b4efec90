// Bytes of every encoding a page may come in, decoded as the web decodes
// them, errors included; the Windows build runs the same table against its
// MultiByteToWideChar (tests/windows).
#include "platform/renderer/encoding/text_decoder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cctype>
#include <string>

#include "gtest/gtest.h"

namespace velto::renderer {
namespace {

using E = TextEncoding;

struct DecodeCase {
  const char* name;
  TextEncoding encoding;
  std::string bytes;
  // UTF-8.
  std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<DecodeCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

class TextDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecoderTest, DecodesAsTheWebDoes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeWithoutByteOrderMark(c.bytes, c.encoding), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings,
    TextDecoderTest,
    testing::Values(
        DecodeCase{"utf8 well formed", E::kUtf8, "a 中文 😀", "a 中文 😀"},
        // Each maximal ill-formed part is one U+FFFD; a byte that cannot
        // continue a sequence starts the next.
        DecodeCase{"utf8 ill formed", E::kUtf8,
                   "a\xC3(\xC0\xAF\xED\xA0\x80z\xE2\x82",
                   "a\uFFFD(\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz\uFFFD"},
        DecodeCase{"utf16le", E::kUtf16Le,
                   std::string("\x2D\x4E\x61\x00\x3D\xD8\x00\xDE", 8), "中a😀"},
        DecodeCase{"utf16le lone surrogate and odd byte", E::kUtf16Le,
                   std::string("\x00\xD8\x61\x00\x00\xDC\x62", 7),
                   "\uFFFDa\uFFFD\uFFFD"},
        DecodeCase{"utf16be", E::kUtf16Be,
                   std::string("\x4E\x2D\x00\x61\xD8\x3D\xDE\x00", 8), "中a😀"},
        DecodeCase{"gbk chinese", E::kGbk,
                   "<p>\xD6\xD0\xCE\xC4\xD6\xB1\xB2\xA5</p>",
                   "<p>中文直播</p>"},
        DecodeCase{"gbk euro byte", E::kGbk, "\x80", "€"},
        // A lead before an ASCII byte is an error and the ASCII byte is
        // read again; before a byte that is neither, both go.
        DecodeCase{"gbk bad trails", E::kGbk,
                   "\xD6 a\xD6\xFF"
                   "b\xD6",
                   "\uFFFD a\uFFFDb\uFFFD"},
        DecodeCase{"gb18030 astral", E::kGb18030, "\x94\x39\xFC\x36", "😀"},
        // Pointer 39420 lies between the two four-byte ranges: only its
        // first byte is the error; a cut-short sequence is one.
        DecodeCase{"gb18030 four byte errors", E::kGb18030,
                   "\x84\x31\xA5\x30-\x81\x30\x81", "\uFFFD1\uFFFD0-\uFFFD"},
        DecodeCase{"gb18030 reads gbk", E::kGb18030,
                   "\xBC\xE4 \xA1\xA4 \xD6\xF7", "间 · 主"},
        DecodeCase{"big5 chinese", E::kBig5,
                   "\xAA\xBD\xBC\xBD\xB6\xA1 \xA4\xA4\xA4\xE5", "直播間 中文"},
        DecodeCase{"big5 letter with combining mark", E::kBig5,
                   "\x88\x62\x88\xA5", "\u00CA\u0304\u00EA\u030C"},
        DecodeCase{"big5 errors", E::kBig5, "\x80\xA4\x30\xFF\xA4",
                   "\uFFFD\uFFFD0\uFFFD\uFFFD"},
        DecodeCase{"shift_jis japanese", E::kShiftJis,
                   "\x93\xFA\x96\x7B\x8C\xEA\x82\xA0\xB1 \x94\x7A\x90\x4D",
                   "日本語あｱ 配信"},
        // 0x5C stays a backslash (code page 932, not JIS X 0201's yen),
        // 0x80 is U+0080, the user-defined rows are private use.
        DecodeCase{"shift_jis single bytes and user area", E::kShiftJis,
                   "\\~\x80\xF0\x40", "\\~\u0080\uE000"},
        // Row 0x85 maps nothing: the OS refuses it, and the trail byte
        // still decides what goes.
        DecodeCase{"shift_jis unmapped pair", E::kShiftJis,
                   "\x93\xFA\x85\x40\x85\x80\x93\xFA", "日\uFFFD@\uFFFD日"},
        DecodeCase{"shift_jis errors", E::kShiftJis, "\xA0\xFD\x82 \x82",
                   "\uFFFD\uFFFD\uFFFD \uFFFD"},
        DecodeCase{"euc-kr korean", E::kEucKr,
                   "\xC7\xD1\xB1\xB9\xBE\xEE \xB9\xE6\xBC\xDB", "한국어 방송"},
        // EUC-KR on the web is Microsoft's extended code page 949.
        DecodeCase{"euc-kr extended", E::kEucKr, "\x81\x41", "갂"},
        DecodeCase{"euc-kr errors", E::kEucKr, "\x80\xC7 \xFF\xC7",
                   "\uFFFD\uFFFD \uFFFD\uFFFD"},
        DecodeCase{"windows-1252", E::kWindows1252,
                   "\x80\x93\x94\xE9\x9F\xA0\xFF", "€“”éŸ\u00A0ÿ"},
        // The five bytes windows-1252 leaves undefined are C1 controls.
        DecodeCase{"windows-1252 undefined bytes", E::kWindows1252,
                   "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"}),
    CaseName);

// The fast path hands whole runs to the OS; one refused character in a long
// run must cost only itself.
TEST(TextDecoderRunTest, OneBadCharacterInALongRunCostsOnlyItself) {
  std::string bytes;
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    bytes += "\x93\xFA<a>";
    text += "日<a>";
  }
  bytes += "\x85\x80";
  text += "\uFFFD";
  for (int i = 0; i < 5000; ++i) {
    bytes += "\x96\x7B";
    text += "本";
  }
  EXPECT_EQ(DecodeWithoutByteOrderMark(bytes, TextEncoding::kShiftJis), text);
}

// gb18030's four-byte characters inside the BMP need the OS's own table,
// which Wine 8 lacks (no code page 54936): there each is one U+FFFD, and
// the text around it is whole.
TEST(TextDecoderRunTest, Gb18030FourByteBmpCharacters) {
  bool has_table = true;
#if defined(_WIN32)
  has_table = IsValidCodePage(54936);
#endif
  EXPECT_EQ(DecodeWithoutByteOrderMark("a\x81\x30\x81\x30\x81\x39\xEE\x39z",
                                       TextEncoding::kGb18030),
            has_table ? "a\u0080\u3400z" : "a\uFFFD\uFFFDz");
}

struct BomCase {
  const char* name;
  std::string bytes;
  TextEncoding fallback;
  TextEncoding encoding;
  std::string text;
};

// A byte order mark wins over any encoding asked for and is dropped.
TEST(TextDecoderBomTest, TheMarkWinsAndIsDropped) {
  const BomCase cases[] = {
      {"utf8 mark over gbk", "\xEF\xBB\xBF\xE4\xB8\xAD", E::kGbk, E::kUtf8,
       "中"},
      {"utf16le mark", std::string("\xFF\xFE\x2D\x4E", 4), E::kUtf8,
       E::kUtf16Le, "中"},
      {"utf16be mark", std::string("\xFE\xFF\x4E\x2D", 4), E::kWindows1252,
       E::kUtf16Be, "中"},
      {"no mark", "\xD6\xD0", E::kGbk, E::kGbk, "中"},
      // Only the first mark is one.
      {"second mark stays", "\xEF\xBB\xBF\xEF\xBB\xBF", E::kUtf8, E::kUtf8,
       "\uFEFF"},
      {"a mark alone", "\xFE\xFF", E::kUtf8, E::kUtf16Be, ""},
  };
  for (const BomCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = DecodeText(c.bytes, c.fallback);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(decoded.utf8, c.text);
  }
}

}  // namespace
}  // namespace velto::renderer
