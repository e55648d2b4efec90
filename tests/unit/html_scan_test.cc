/*
 * Runs HtmlDocument::Scan and HtmlDocument::Parse over the same markup and requires equal results.
 * Describe turns each document into one text, so a difference in title, base href or any item
 * field fails the case. No expected values are written here: Parse is the measure, and a new case
 * needs only a label and its markup.
 */
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/renderer/html/html_document.h"

namespace velto::renderer {
namespace {

// Everything a document tells the renderer, as one comparable text.
std::string Describe(const HtmlDocument& document) {
  std::string out = "title";
  // An empty title gives "title=" and a missing one just "title", so the two cannot pass for each
  // other.
  if (document.has_title())
    out += "=" + UTF16ToUTF8(document.title());
  if (document.has_base_href())
    out += "\nbase=" + UTF16ToUTF8(document.base_href());
  for (const HtmlItem& item : document.items()) {
    // The kind is printed as its number. The src mark stands apart from the URL, because a script
    // with src="" has an empty URL just like an inline one.
    out += "\n" + std::to_string(static_cast<int>(item.kind)) + "@" +
           std::to_string(item.line) + " url=" + UTF16ToUTF8(item.url) +
           (item.has_src ? " src" : "") + " name=" + UTF16ToUTF8(item.name) +
           " source=" + UTF16ToUTF8(item.source);
  }
  return out;
}

// The label also becomes the test's name, so it must stay unique once its punctuation is replaced.
// The markup is a C string and ends at its first NUL.
struct ScanCase {
  const char* what;
  const char* html;
};

// The scan stands in for gumbo where gumbo is missing, so on well-formed
// markup it must agree with it exactly.
class HtmlScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(HtmlScanTest, AgreesWithTheParser) {
  const std::string html = GetParam().html;
  // Parse is the expected side: when they differ, the scan is what has to follow.
  EXPECT_EQ(Describe(HtmlDocument::Scan(html)),
            Describe(HtmlDocument::Parse(html)))
      << GetParam().what;
}

// The long row puts tag-like text in style, textarea, template and script, where a scan that
// merely looks for "<img" would find too much. It also spreads the items over many lines, so the
// line counts are compared as well.
INSTANTIATE_TEST_SUITE_P(
    WellFormedDocuments,
    HtmlScanTest,
    testing::Values(
        ScanCase{"empty", ""},
        ScanCase{"no title", "<p>text</p>"},
        ScanCase{"title with spaces and references",
                 "<TITLE>\n  Tom &amp; Jerry&#x21; &lt;3 "
                 "&#233;t&#xE9;&nbsp;&hellip;\n"
                 "</title>"},
        ScanCase{"only the first title",
                 "<title>one</title><title>two"
                 "</title>"},
        ScanCase{"markup inside a title is text",
                 "<title>a <b>bold</b> title</title>"},
        ScanCase{"title inside a comment is not one",
                 "<!-- <title>no</title> --><title>yes</title>"},
        ScanCase{"title inside a script is not one",
                 "<script>var s = '<title>no</title>';</script>"
                 "<title>yes</title>"},
        ScanCase{"utf-8 title", "<title>直播 間</title>"},
        ScanCase{"base href", "<base href=\"http://a/b/\"><base href=x>"},
        ScanCase{"items in order with lines",
                 "<!DOCTYPE html>\n<html><head>\n"
                 "<link rel=\"Preload StyleSheet\" href=a.css>\n"
                 "<link rel=\"alternate stylesheet\" href=alt.css>\n"
                 "<script src='lib.js'></script>\n"
                 "<script>\nvar a = 1 < 2;\n</script>\n"
                 "<script type=\"application/json\">{}</script>\n"
                 "<script language=\"javascript\">b()</script>\n"
                 "</head><body>\n<img src=\"p.png\"><img src=\"  \">\n"
                 "<iframe src=\"f.html\" name=\"left\"></iframe>\n"
                 "<IFRAME NAME=right SRC=''></IFRAME>\n"
                 "<style>p { background: url(x.png) }</style>\n"
                 "<template><img src=inert.png></template>\n"
                 "<textarea><img src=text.png></textarea>\n"
                 "</body></html>\n"},
        ScanCase{"a script with a src never runs its text",
                 "<script src=\"\">ignored()</script>"},
        ScanCase{"an empty script", "<script></script>"},
        ScanCase{"attribute references",
                 "<iframe src=\"a.html?x=1&amp;y=2\" name=n&#49;></iframe>"}),
    [](const testing::TestParamInfo<ScanCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "utf-8 title"
      // becomes "utf_8_title". The cast is needed because isalnum is undefined for negative char
      // values.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
}  // namespace velto::renderer
