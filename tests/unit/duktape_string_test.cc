// CESU-8 as Duktape holds text, against CefString's UTF-16, both ways and
// through the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/renderer/duktape/duktape_string.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

struct StringCase {
  const char* name;
  std::u16string utf16;
  std::string cesu8;
  // The units as script's charCodeAt() gives them.
  const char* units;
};

// In the astral row U+1F600 is the pair D83D DE00, and CESU-8 writes each half as three bytes of
// its own, so it takes six bytes where UTF-8 takes four. The nul row gives its length, since a
// plain literal would end at the NUL.
const StringCase kStringCases[] = {
    {"ascii", u"ab", "ab", "97,98"},
    {"bmp", u"\u00e9\u4e2d", "\xC3\xA9\xE4\xB8\xAD", "233,20013"},
    {"astral", u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80", "55357,56832"},
    {"lone high", std::u16string(1, char16_t{0xD800}) + u"x", "\xED\xA0\x80x",
     "55296,120"},
    {"lone low", std::u16string(1, char16_t{0xDC00}), "\xED\xB0\x80", "56320"},
    {"reversed pair", std::u16string{char16_t{0xDE00}, char16_t{0xD83D}},
     "\xED\xB8\x80\xED\xA0\xBD", "56832,55357"},
    {"nul inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3),
     "97,0,98"},
};

TEST(DuktapeStringTest, ConvertsEachUnitBothWays) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToCesu8(c.utf16), c.cesu8);
    EXPECT_EQ(FromCesu8(c.cesu8.data(), c.cesu8.size()), c.utf16);
  }
}

// FromCesu8 also takes plain UTF-8: the four bytes become the pair D83D DE00. In the junk, FF and
// the cut-off C3 each give one U+FFFD and the "a" before them survives.
TEST(DuktapeStringTest, FourByteSequencesBecomePairsAndJunkBecomesFffd) {
  const std::string four = "\xF0\x9F\x98\x80";
  EXPECT_EQ(FromCesu8(four.data(), four.size()), u"\U0001F600");
  const std::string junk = "a\xFF\xC3";
  EXPECT_EQ(FromCesu8(junk.data(), junk.size()), u"a\uFFFD\uFFFD");
}

using DuktapeStringEngineTest = DuktapeTest;

TEST_F(DuktapeStringEngineTest, StringsCrossIntoScriptAndBackExactly) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    // Each pass overwrites the same global s, so the scripts below see the current row only.
    ASSERT_TRUE(global->SetValue("s", engine()->CreateString(c.utf16),
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_EQ(EvalString("var u = []; for (var i = 0; i < s.length; ++i)"
                         " u.push(s.charCodeAt(i)); u.join()"),
              c.units);
    EXPECT_EQ(Eval("s")->GetStringValue().ToString16(), c.utf16);
    // split('') cuts between units, so the astral row falls into two lone halves that join('')
    // must make a pair again.
    EXPECT_EQ(Eval("s.split('').join('')")->GetStringValue().ToString16(),
              c.utf16);
  }
  // Here the pair is born in script, with no native string behind it.
  EXPECT_EQ(Eval("String.fromCharCode(0xD83D, 0xDE00)")
                ->GetStringValue()
                .ToString16(),
            u"\U0001F600");
}

}  // namespace
}  // namespace velto::renderer
