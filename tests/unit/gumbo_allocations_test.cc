// A parse frees everything gumbo allocated for it, what gumbo itself
// leaves behind included (a leak shows as LeakSanitizer's report in the
// sanitizer builds).
#include "platform/renderer/html/gumbo_allocations.h"

#include <gumbo.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/html/gumbo_parse.h"

namespace velto::renderer::dom::test {
namespace {

// Gumbo 0.10.1 leaks the DOCTYPE token's strings in a head's noscript when
// it parses with scripting off, as it always does.
constexpr const char* kMarkups[] = {
    "<p>text",
    "<head><noscript><!DOCTYPE html>",
    "<head><noscript><!DOCTYPE a PUBLIC 'b' 'c'></noscript></head>",
    "<table><tr><td>cell<b>bold</table>after",
};

TEST(GumboAllocationsTest, ReleasesWhatGumboLeaves) {
  for (const char* markup : kMarkups) {
    SCOPED_TRACE(markup);
    GumboAllocations allocations;
    GumboOptions options = kGumboDefaultOptions;
    allocations.UseFor(&options);
    const std::string source = markup;
    GumboOutput* output =
        gumbo_parse_with_options(&options, source.data(), source.size());
    EXPECT_GT(allocations.live_blocks(), 0u);
    gumbo_destroy_output(&options, output);
    allocations.ReleaseAll();
    EXPECT_EQ(allocations.live_blocks(), 0u);
  }
}

TEST(GumboAllocationsTest, ParsesOfEitherScriptingLeaveNothing) {
  for (const char* markup : kMarkups) {
    for (bool scripting : {false, true}) {
      GumboParse parse(markup, scripting);
      EXPECT_NE(parse.output().document, nullptr) << markup;
    }
  }
}

}  // namespace
}  // namespace velto::renderer::dom::test
