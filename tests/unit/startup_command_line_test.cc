/*
 * Checks, from a table of argument lists and expected texts, that BuildWinMainCommandLine joins
 * arguments so that CommandLineToArgvW would split them the same way again.
 */
#include "platform/win32/startup_command_line.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace velto::win32 {
namespace {

TEST(StartupCommandLineTest, QuotesAsCommandLineToArgvWReads) {
  struct Case {
    // Given as UTF-8 and expected as wide text: the bytes C3 A9 come out as U+00E9.
    std::vector<std::string> args;
    std::wstring expected;
  } cases[] = {
      {{}, L""},
      {{"ABC", "123"}, L"ABC 123"},
      {{"--type=renderer", "--lang=en-US"}, L"--type=renderer --lang=en-US"},
      {{"two words"}, L"\"two words\""},
      {{"tab\there"}, L"\"tab\there\""},
      {{""}, L"\"\""},
      {{"a", "", "b"}, L"a \"\" b"},
      // Backslashes are literal unless they reach a quote.
      {{"C:\\dir\\file"}, L"C:\\dir\\file"},
      {{"C:\\my dir\\"}, L"\"C:\\my dir\\\\\""},
      {{"say \"hi\""}, L"\"say \\\"hi\\\"\""},
      {{"a\\\"b"}, L"\"a\\\\\\\"b\""},
      {{"\""}, L"\"\\\"\""},
      {{"caf\xC3\xA9 \xF0\x9F\x98\x80"}, L"\"caf\u00E9 \U0001F600\""},
  };
  // In the case a\"b the backslash is doubled and the quote gets one more, three in all.
  for (const Case& c : cases) {
    EXPECT_EQ(BuildWinMainCommandLine(c.args), c.expected)
        << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace velto::win32
