/*
 * Pins down how CefString and the C-level cef_string_t hold, convert, copy and release text, and
 * how the settings and window-info structs built on cef_string_t copy theirs. Text enters as
 * UTF-8, UTF-16 or wide characters, is measured in UTF-16 units, and is read back in these forms
 * to compare. The string tests lean on lengths around 23 and 24 units, where storage moves from
 * the object to the heap, and on sources that overlap, die early or are only borrowed. The struct
 * tests compare buffer pointers as well as text, since equal text alone would not show a deep
 * copy. The tests share no state and can run in any order.
 */
#include "include/internal/cef_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "include/internal/cef_types_wrappers.h"
#include "include/internal/cef_win.h"
#include "platform/common/string_util.h"

namespace {

TEST(CefStringTest, DefaultIsEmpty) {
  CefString s;
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.length(), 0u);
  ASSERT_NE(s.c_str(), nullptr);
  EXPECT_EQ(s.c_str()[0], 0);
  EXPECT_EQ(s.ToString(), "");
}

TEST(CefStringTest, ConvertsUtf8Utf16AndWide) {
  const std::string utf8 = "h\xC3\xA9llo \xF0\x9F\x98\x80";  // héllo 😀
  // Eleven bytes become eight units: one each for h, é, l, l, o and the space, and two for the
  // emoji, which takes four bytes in UTF-8.
  CefString a(utf8);
  EXPECT_EQ(a.length(), 8u);  // the emoji is a surrogate pair
  EXPECT_EQ(a.ToString(), utf8);
  EXPECT_EQ(a.ToString16(), u"h\u00e9llo \U0001F600");
  EXPECT_EQ(a.ToWString(), L"h\u00e9llo \U0001F600");
  CefString b(L"h\u00e9llo \U0001F600");
  EXPECT_EQ(b, a);
  CefString c(u"h\u00e9llo \U0001F600");
  EXPECT_EQ(c, a);
  CefString d("abc");
  EXPECT_EQ(d.ToString(), "abc");
  // The null needs a type, so that the overload for that character type is the one under test.
  const wchar_t* null_wide = nullptr;
  EXPECT_TRUE(CefString(null_wide).empty());
  const char* null_utf8 = nullptr;
  EXPECT_TRUE(CefString(null_utf8).empty());
}

TEST(CefStringTest, IllFormedBecomesReplacement) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
  // would become part of the escape.
  EXPECT_EQ(velto::UTF8ToUTF16("a\xFF"
                               "b"),
            u"a\uFFFDb");
  // A sequence cut short but valid so far gives one replacement. In the next case A0 can never
  // follow ED (that would encode the surrogate D800), so each of the three bytes is replaced by
  // itself.
  EXPECT_EQ(velto::UTF8ToUTF16("\xE2\x82"), u"\uFFFD");
  EXPECT_EQ(velto::UTF8ToUTF16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(velto::UTF16ToUTF8(std::u16string(1, char16_t(0xD800))),
            "\xEF\xBF\xBD");
  EXPECT_EQ(velto::UTF16ToWide(std::u16string(1, char16_t(0xDC00))), L"\uFFFD");
  // 0x110000 is one past the last code point, 0x10FFFF; a wchar_t wide enough to hold it is
  // assumed here.
  EXPECT_EQ(velto::WideToUTF16(std::wstring(1, wchar_t(0x110000))), u"\uFFFD");
  EXPECT_EQ(velto::WideToUTF8(std::wstring(1, wchar_t(0xD800))),
            "\xEF\xBF\xBD");
  EXPECT_EQ(velto::UTF8ToWide("\xF0\x9F\x98\x80"), L"\U0001F600");
}

TEST(CefStringTest, EmbeddedNulsSurvive) {
  // The explicit count keeps the text after the NUL; built from the pointer alone, the string
  // would end at "a".
  const std::u16string text(u"a\0b", 3);
  CefString s(text);
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(s.ToString16(), text);
  EXPECT_EQ(s.ToString(), std::string("a\0b", 3));
}

TEST(CefStringTest, CopyMoveAndCompare) {
  CefString a("alpha");
  CefString b(a);
  EXPECT_EQ(a, b);
  b = "beta";
  EXPECT_EQ(a.ToString(), "alpha");
  EXPECT_LT(a, b);
  EXPECT_NE(a, b);
  CefString c(std::move(b));
  EXPECT_EQ(c.ToString(), "beta");
  CefString d;
  d = std::move(c);
  EXPECT_EQ(d.ToString(), "beta");
  // Self-assignment, through a reference as it happens in real code.
  const CefString& same = d;
  d = same;
  EXPECT_EQ(d.ToString(), "beta");
  std::ostringstream os;
  os << d;
  EXPECT_EQ(os.str(), "beta");
  // Expects exactly -1, not just a negative number, when one string is a prefix of the other.
  EXPECT_EQ(CefString("a").compare(CefString("ab")), -1);
  EXPECT_EQ(std::string(CefString("x")), "x");
}

TEST(CefStringTest, WritesThroughToAStruct) {
  struct {
    cef_string_t member;
  } holder{};
  // The temporary wrapper is gone at the end of the statement, yet the text must stay in the
  // struct. As no wrapper owns it, cef_string_clear has to release it.
  CefString(&holder.member) = "member";
  EXPECT_EQ(CefString(&holder.member).ToString(), "member");
  cef_string_clear(&holder.member);
  cef_string_t raw{};
  {
    CefString through(&raw);
    through = "through";
    EXPECT_EQ(CefString(&raw).ToString(), "through");
    // A second wrapper on the same struct, while the first is still alive: the last write is what
    // the struct keeps after both are gone.
    CefString wrapper(&raw);
    wrapper.FromString16(u"again");
  }
  // The wrapper does not free what it does not own.
  ASSERT_NE(raw.str, nullptr);
  EXPECT_EQ(std::u16string(raw.str, raw.length), u"again");
  EXPECT_EQ(raw.str[raw.length], 0);
  const cef_string_t* const_raw = &raw;
  // From a pointer to const the text is copied rather than wrapped, so it outlives the clearing of
  // |raw| below.
  CefString copy(const_raw);
  cef_string_clear(&raw);
  EXPECT_EQ(raw.str, nullptr);
  EXPECT_EQ(raw.length, 0u);
  EXPECT_EQ(copy.ToString(), "again");
}

TEST(CefStringTest, SetAndClear) {
  cef_string_t s{};
  const char16 src[] = {'x', 'y', 'z'};
  // Only two of the three units are taken, so the terminator checked below must be written by the
  // call; in the source, z stands there.
  EXPECT_EQ(cef_string_set(src, 2, &s), 1);
  EXPECT_EQ(std::u16string(s.str, s.length), u"xy");
  EXPECT_EQ(s.str[2], 0);
  // Setting from its own buffer works.
  EXPECT_EQ(cef_string_set(s.str + 1, 1, &s), 1);
  EXPECT_EQ(std::u16string(s.str, s.length), u"y");
  cef_string_clear(&s);
  cef_string_clear(&s);
  EXPECT_EQ(s.str, nullptr);
}

TEST(CefStringTest, FromASCII) {
  CefString s;
  EXPECT_TRUE(s.FromASCII("plain"));
  EXPECT_EQ(s.ToString(), "plain");
  EXPECT_FALSE(s.FromASCII("caf\xC3\xA9"));
}

// Short text lives in the string itself, longer text on the heap: copies,
// moves and reassignments across that line, and onto the string's own text,
// keep exactly the text.
TEST(CefStringTest, ShortAndLongTextSurviveCopiesMovesAndReuse) {
  // 23 and 24 units lie on either side of the inline limit, and the last entry carries a NUL
  // inside. Pairing each length with each, itself included, crosses the limit in both directions.
  const std::u16string lengths[] = {u"",
                                    u"a",
                                    std::u16string(23, u'i'),
                                    std::u16string(24, u'h'),
                                    std::u16string(1000, u'L'),
                                    std::u16string(u"n\0l", 3)};
  for (const std::u16string& a : lengths) {
    for (const std::u16string& b : lengths) {
      SCOPED_TRACE(testing::Message() << a.size() << " then " << b.size());
      CefString first(a);
      CefString second(b);
      CefString copy(first);
      EXPECT_EQ(copy.ToString16(), a);
      copy = second;
      EXPECT_EQ(copy.ToString16(), b);
      CefString moved(std::move(copy));
      EXPECT_EQ(moved.ToString16(), b);
      EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move)
      copy = first;               // a moved-from string takes text again
      EXPECT_EQ(copy.ToString16(), a);
      moved = std::move(copy);
      EXPECT_EQ(moved.ToString16(), a);
      EXPECT_EQ(moved.c_str()[moved.length()], 0) << "terminated";
      // Both survive the other going.
      {
        // The source dies at the end of this block, so a move that merely kept a pointer into its
        // inline buffer would leave |first| dangling.
        CefString scoped(b);
        first = std::move(scoped);
      }
      EXPECT_EQ(first.ToString16(), b);
      EXPECT_EQ(second.ToString16(), b);
    }
  }
}

TEST(CefStringTest, TakesATailOfItsOwnText) {
  for (size_t length : {5u, 23u, 24u, 60u}) {
    std::u16string text(length, u'x');
    // The distinct last unit shows up a tail that is shifted or cut short.
    text.back() = u'!';
    CefString s(text);
    // Source and destination overlap, so the old text must not be released or overwritten before
    // it is read. At length 24 the 23-unit tail also crosses from the heap to the inline buffer.
    s.FromString(s.c_str() + 1, s.length() - 1, /*copy=*/true);
    EXPECT_EQ(s.ToString16(), text.substr(1)) << length;
  }
}

TEST(CefStringTest, RefersToTextWithoutCopyingWhenAsked) {
  const std::u16string text = u"borrowed text that is not copied";
  CefString s;
  // With copy=false the string points into |text|, which must therefore outlive it and whatever it
  // is moved into.
  s.FromString(text.data(), text.size(), /*copy=*/false);
  EXPECT_EQ(s.c_str(), text.data());
  CefString moved(std::move(s));
  EXPECT_EQ(moved.c_str(), text.data());
  // A copy owns its text.
  CefString copy(moved);
  EXPECT_NE(copy.c_str(), text.data());
  EXPECT_EQ(copy.ToString16(), text);
}

// ASCII is widened directly; anything else goes through the UTF-8 decoder,
// also at the length where the text stops fitting in the string itself.
TEST(CefStringTest, Utf8AtTheInlineBoundary) {
  const std::string ascii(23, 'a');
  EXPECT_EQ(CefString(ascii).ToString(), ascii);
  EXPECT_EQ(CefString(ascii + "b").ToString(), ascii + "b");
  // 24 bytes but only 23 units: the byte count is over the inline limit while the converted text
  // is not.
  const std::string accented = std::string(22, 'a') + "\xC3\xA9";
  EXPECT_EQ(CefString(accented).ToString16(),
            std::u16string(22, u'a') + u"\u00e9");
  EXPECT_EQ(CefString(accented + accented).length(), 46u);
  // Reuse in both kinds of storage: here 40 units shrink to 4, and below one short text replaces
  // another.
  CefString reused(std::string(40, 'z'));
  reused.FromString(std::string("caf\xC3\xA9"));
  EXPECT_EQ(reused.ToString16(), u"caf\u00e9");
  CefString short_text("abc");
  short_text.FromString(std::string("x\xC3\xA9"));
  EXPECT_EQ(short_text.ToString16(), u"x\u00e9");
}

// ASCII is widened sixteen bytes a step, the rest one at a time: a byte that
// is not ASCII anywhere, in a step or in the rest, in the string's own
// buffer or on the heap, sends the whole text through the decoder.
TEST(CefStringTest, Utf8WithOneAccentAnywhere) {
  for (size_t length : {1u, 15u, 16u, 17u, 23u, 24u, 31u, 32u, 33u, 100u}) {
    const std::string ascii(length, 'a');
    EXPECT_EQ(CefString(ascii).ToString16(), std::u16string(length, u'a'));
    // For 33 bytes these are 0, 16 and 32: the first step, the second step and the single byte
    // left over. For length 1 all three are 0.
    for (size_t at : {size_t{0}, length / 2, length - 1}) {
      SCOPED_TRACE(testing::Message() << length << " bytes, accent at " << at);
      std::string text = ascii;
      // One byte becomes two, so the text grows to length + 1 bytes but still converts to |length|
      // units, and the accent's index is the same in both, as only ASCII precedes it.
      text.replace(at, 1, "\xC3\xA9");
      std::u16string expected(length, u'a');
      expected[at] = u'\u00e9';
      EXPECT_EQ(CefString(text).ToString16(), expected);
    }
  }
}

TEST(CefSettingsTest, ZeroedSizedAndDeepCopied) {
  CefSettings settings;
  EXPECT_EQ(settings.size, sizeof(cef_settings_t));
  EXPECT_EQ(settings.no_sandbox, 0);
  EXPECT_EQ(settings.browser_subprocess_path.str, nullptr);
  CefString(&settings.browser_subprocess_path) = "C:\\app\\veltoRenderer.exe";
  settings.no_sandbox = 1;
  CefSettings copy(settings);
  // A shared pointer would leave two structs holding one buffer.
  EXPECT_NE(copy.browser_subprocess_path.str,
            settings.browser_subprocess_path.str);
  EXPECT_EQ(CefString(&copy.browser_subprocess_path).ToString(),
            "C:\\app\\veltoRenderer.exe");
  EXPECT_EQ(copy.no_sandbox, 1);
  CefSettings assigned;
  // Gives the target a string the source lacks: assignment must drop it, not merely copy over the
  // fields that are set.
  CefString(&assigned.locale) = "fr";
  assigned = settings;
  EXPECT_EQ(assigned.locale.str, nullptr);
  EXPECT_EQ(CefString(&assigned.browser_subprocess_path).ToString(),
            "C:\\app\\veltoRenderer.exe");
}

TEST(CefSettingsTest, BrowserSettings) {
  CefBrowserSettings s;
  EXPECT_EQ(s.size, sizeof(cef_browser_settings_t));
  EXPECT_EQ(s.javascript, STATE_DEFAULT);
  CefString(&s.default_encoding) = "utf-8";
  CefBrowserSettings t;
  t = s;
  EXPECT_EQ(CefString(&t.default_encoding).ToString(), "utf-8");
  EXPECT_NE(t.default_encoding.str, s.default_encoding.str);
}

TEST(CefWindowInfoTest, SetAsChild) {
  CefWindowInfo info;
  EXPECT_EQ(info.style, 0u);
  EXPECT_EQ(info.parent_window, nullptr);
  // An arbitrary value: the test only compares the handle.
  auto* parent = reinterpret_cast<HWND>(0x1234);
  // RECT holds edges, not a size, so the width is 110 - 10 = 100 and the height 220 - 20 = 200.
  info.SetAsChild(parent, RECT{10, 20, 110, 220});
  EXPECT_EQ(info.style, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                            WS_TABSTOP | WS_VISIBLE);
  EXPECT_EQ(info.parent_window, parent);
  EXPECT_EQ(info.x, 10);
  EXPECT_EQ(info.y, 20);
  EXPECT_EQ(info.width, 100);
  EXPECT_EQ(info.height, 200);
}

TEST(CefWindowInfoTest, SetAsPopupAndCopy) {
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "veltoRenderer");
  EXPECT_EQ(info.style, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN |
                            WS_CLIPSIBLINGS | WS_VISIBLE);
  EXPECT_EQ(info.x, CW_USEDEFAULT);
  EXPECT_EQ(info.y, CW_USEDEFAULT);
  EXPECT_EQ(info.width, CW_USEDEFAULT);
  EXPECT_EQ(info.height, CW_USEDEFAULT);
  EXPECT_EQ(CefString(&info.window_name).ToString(), "veltoRenderer");
  CefWindowInfo copy(info);
  EXPECT_NE(copy.window_name.str, info.window_name.str);
  EXPECT_EQ(CefString(&copy.window_name).ToString(), "veltoRenderer");
  CefWindowInfo other;
  other = copy;
  EXPECT_EQ(CefString(&other.window_name).ToString(), "veltoRenderer");
}

}  // namespace
