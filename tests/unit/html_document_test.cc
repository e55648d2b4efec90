/*
 * Parses small pages and checks what HtmlDocument draws from them: a flat list of scripts,
 * iframes, images and stylesheets in document order, plus the title and the base href. Most tests
 * pass the parsed document through Describe(), which turns each item into a line of text, and
 * compare the whole list, so an extra, missing or misplaced item fails as well as a wrong one.
 * Tests that need a single field, such as a script's line, read the items directly. Each test
 * parses its own input and shares nothing with the others.
 */
#include "platform/renderer/html/html_document.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/common/string_util.h"

namespace velto::renderer {
namespace {

using Kind = HtmlItem::Kind;

// One line per item, so a whole document's items compare in one assertion.
std::vector<std::string> Describe(const HtmlDocument& document) {
  std::vector<std::string> out;
  for (const HtmlItem& item : document.items()) {
    // There is no default case: an item of a kind not handled here would add no line, and the list
    // would look complete without it.
    switch (item.kind) {
      case Kind::kScript:
        // An inline script shows its line and text, as in "script@8 two()"; an external one shows
        // only its URL. Its line and source have to be checked on the item itself.
        out.push_back(item.has_src ? "script src=" + UTF16ToUTF8(item.url)
                                   : "script@" + std::to_string(item.line) +
                                         " " + UTF16ToUTF8(item.source));
        break;
      case Kind::kIframe:
        // The name is printed even when empty, so an unnamed frame ends in "name=".
        out.push_back("iframe " + UTF16ToUTF8(item.url) +
                      " name=" + UTF16ToUTF8(item.name));
        break;
      case Kind::kImage:
        out.push_back("img " + UTF16ToUTF8(item.url));
        break;
      case Kind::kStylesheet:
        out.push_back("css " + UTF16ToUTF8(item.url));
        break;
    }
  }
  return out;
}

TEST(HtmlDocumentTest, MixedItemsComeInDocumentOrder) {
  HtmlDocument document = HtmlDocument::Parse(
      "<!DOCTYPE html><html><head>"
      "<link rel=stylesheet href=a.css>"
      "<script src=lib.js></script>"
      "<script>var a = 1;</script>"
      "</head><body>"
      "<img src=\"p.png\">"
      "<div><iframe src=\"f.html\" name=\"left\"></iframe>"
      "<p><iframe name=right></iframe></p></div>"
      "<script>b()</script>"
      "<link rel=\"Preload StyleSheet\" href=late.css>"
      "</body></html>");
  EXPECT_THAT(Describe(document),
              testing::ElementsAre("css a.css", "script src=lib.js",
                                   "script@1 var a = 1;", "img p.png",
                                   "iframe f.html name=left",
                                   "iframe about:blank name=right",
                                   "script@1 b()", "css late.css"));
}

TEST(HtmlDocumentTest, InlineScriptLinesAreWhereTheTextStarts) {
  HtmlDocument document = HtmlDocument::Parse(
      "<html>\n"                          // 1
      "<head>\n"                          // 2
      "<script>\n"                        // 3: text starts with this newline
      "  one();\n"                        // 4
      "</script>\n"                       // 5
      "</head>\n"                         // 6
      "<body>\n"                          // 7
      "<p>x</p><script>two()</script>\n"  // 8
      "<script></script>\n"               // 9
      "<script src='s.js'>ignored()</script>\n"  // 10
      "</body></html>\n");
  // A reference into |document|, which therefore has to stay alive for the checks below.
  const std::vector<HtmlItem>& items = document.items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].line, 3);
  EXPECT_EQ(items[0].source, u"\n  one();\n");
  EXPECT_EQ(items[1].line, 8);
  EXPECT_EQ(items[1].source, u"two()");
  // An empty script is still an item, with a line and an empty source.
  EXPECT_EQ(items[2].line, 9);
  EXPECT_EQ(items[2].source, u"");
  EXPECT_FALSE(items[2].has_src);
  // With a src the element's own text is dropped: ignored() never reaches |source|.
  EXPECT_EQ(items[3].line, 10);
  EXPECT_TRUE(items[3].has_src);
  EXPECT_EQ(items[3].url, u"s.js");
  EXPECT_EQ(items[3].source, u"");
}

TEST(HtmlDocumentTest, ScriptTextIsRaw) {
  // Markup and entities inside a script are its text, not elements.
  HtmlDocument document = HtmlDocument::Parse(
      "<script>if (a < b && c > d) x = '<img src=no.png>&amp;';</script>"
      "<script>document.write('</scr' + 'ipt>');</script>");
  // The entity comes back undecoded and the img yields no item. In the second script the split end
  // tag does not close the element, since only an unbroken </script would.
  EXPECT_THAT(Describe(document),
              testing::ElementsAre(
                  "script@1 if (a < b && c > d) x = '<img src=no.png>&amp;';",
                  "script@1 document.write('</scr' + 'ipt>');"));
}

TEST(HtmlDocumentTest, OnlyJavaScriptTypesRun) {
  const struct {
    // Put inside the start tag as it stands. A missing or empty type counts as JavaScript, and
    // outer spaces and case do not matter, but a parameter such as charset makes the type unknown.
    // The language attribute is consulted in the rows that have no type.
    const char* attributes;
    bool runs;
  } kCases[] = {
      {"", true},
      {"type=''", true},
      {"type='text/javascript'", true},
      {"type=' TEXT/JavaScript '", true},
      {"type='application/javascript'", true},
      {"type='application/x-javascript'", true},
      {"type='text/ecmascript'", true},
      {"type='text/javascript1.5'", true},
      {"language='JavaScript'", true},
      {"language=''", true},
      {"type='text/template'", false},
      {"type='text/x-handlebars-template'", false},
      {"type='application/json'", false},
      {"type='module'", false},
      {"type='text/javascript; charset=utf-8'", false},
      {"language='vbscript'", false},
  };
  for (const auto& c : kCases) {
    HtmlDocument document = HtmlDocument::Parse(std::string("<script ") +
                                                c.attributes + ">x()</script>");
    // A script of another type leaves no item at all, rather than one marked as not to be run.
    EXPECT_EQ(document.items().size(), c.runs ? 1u : 0u) << c.attributes;
  }
}

TEST(HtmlDocumentTest, Title) {
  const struct {
    const char* html;
    // Separates an empty title from none: "<title></title>" and "<p>no title</p>" both give an
    // empty string, but only the first has a title.
    bool has_title;
    // Runs of spaces, tabs and line breaks become one space and the ends are trimmed. Entities are
    // decoded, while tags inside the title stay as text. The first title counts, wherever it
    // stands, and an unclosed one runs to the end of the input.
    const char16_t* title;
  } kCases[] = {
      {"<title>Hello</title>", true, u"Hello"},
      {"<title>  a \n\t b\r\n  c  </title>", true, u"a b c"},
      {"<title></title>", true, u""},
      {"<title>   </title>", true, u""},
      {"<p>no title</p>", false, u""},
      {"", false, u""},
      {"<title>First</title><title>Second</title>", true, u"First"},
      {"<title>A &amp; B &lt;i&gt;</title>", true, u"A & B <i>"},
      {"<title>x <b>bold</b> y</title>", true, u"x <b>bold</b> y"},
      {"<title>\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9</title>", true,
       u"\u4e2d\u6587 \u00e9"},
      // Non-breaking spaces are not collapsed.
      {"<title>&nbsp;a&nbsp;</title>", true, u"\u00a0a\u00a0"},
      {"<body><title>late</title></body>", true, u"late"},
      // An SVG title is not the document's.
      {"<svg><title>icon</title></svg>", false, u""},
      {"<template><title>inert</title></template>", false, u""},
      {"<title>unclosed", true, u"unclosed"},
  };
  for (const auto& c : kCases) {
    HtmlDocument document = HtmlDocument::Parse(c.html);
    EXPECT_EQ(document.has_title(), c.has_title) << c.html;
    EXPECT_EQ(document.title(), c.title) << c.html;
  }
}

TEST(HtmlDocumentTest, IframesSrcAndName) {
  // An empty or blank src is treated like a missing one, and the frame is still listed. The
  // content of an iframe is text, so the inner frame is no item: the first end tag closes the
  // outer frame and the second is a stray.
  HtmlDocument document = HtmlDocument::Parse(
      "<body><iframe src=''></iframe><iframe src='  '></iframe>"
      "<iframe></iframe><iframe src='a.html?x=1&amp;y=2' name='n'></iframe>"
      "<div><div><iframe src='deep.html'>fallback <iframe src=no></iframe>"
      "</iframe></div></div></body>");
  EXPECT_THAT(Describe(document),
              testing::ElementsAre(
                  "iframe about:blank name=", "iframe about:blank name=",
                  "iframe about:blank name=", "iframe a.html?x=1&y=2 name=n",
                  "iframe deep.html name="));
}

TEST(HtmlDocumentTest, SubResources) {
  // A link without href or an image without a source adds nothing, unlike an iframe. The icon and
  // the alternate stylesheet are passed over too.
  HtmlDocument document = HtmlDocument::Parse(
      "<link rel=stylesheet href=one.css>"
      "<link rel=icon href=favicon.ico>"
      "<link rel='alternate stylesheet' href=alt.css>"
      "<link rel=stylesheet>"
      "<link rel=STYLESHEET href='  two.css  '>"
      "<img><img src=''><img src='a b.png'><img alt=x src=//cdn/x.gif>");
  // URLs are reported as written, neither trimmed nor resolved: "css " followed by "  two.css  "
  // gives the three spaces here.
  EXPECT_THAT(Describe(document),
              testing::ElementsAre("css one.css", "css   two.css  ",
                                   "img a b.png", "img //cdn/x.gif"));
}

TEST(HtmlDocumentTest, TemplateContentsAreInert) {
  // The same three kinds of element that would each give an item outside a template give none
  // within it; only the script after it is found.
  HtmlDocument document = HtmlDocument::Parse(
      "<template><script>no()</script><img src=no.png>"
      "<iframe src=no.html></iframe></template><script>yes()</script>");
  EXPECT_THAT(Describe(document), testing::ElementsAre("script@1 yes()"));
}

// Gumbo parses as if script were off; with script on, as here, a
// <noscript>'s content is text: the tag-manager iframe that pages put there
// is never a frame, nor its image a fetch.
TEST(HtmlDocumentTest, NoscriptContentIsText) {
  HtmlDocument document = HtmlDocument::Parse(
      "<head><noscript><link rel=stylesheet href=no.css></noscript></head>"
      "<body><noscript><iframe src=\"tag.html\"></iframe><img src=no.png>"
      "<title>no</title><script>no()</script></noscript>"
      "<script>yes()</script>");
  EXPECT_THAT(Describe(document), testing::ElementsAre("script@1 yes()"));
  // The title inside the noscript is text as well, so it must not count.
  EXPECT_FALSE(document.has_title());
}

TEST(HtmlDocumentTest, BaseHref) {
  // The first base has no href and is skipped, the second supplies the value, and the third is
  // ignored rather than resolved against the second.
  HtmlDocument document = HtmlDocument::Parse(
      "<base target=_top><base href='http://h/dir/'><base href='other/'>");
  EXPECT_TRUE(document.has_base_href());
  EXPECT_EQ(document.base_href(), u"http://h/dir/");
  // A base element alone is not enough; it needs an href.
  EXPECT_FALSE(HtmlDocument::Parse("<base target=x>").has_base_href());
}

TEST(HtmlDocumentTest, RecoversFromMalformedHtml) {
  const struct {
    // A std::string because the last row starts with a zero byte, which would end a C string at
    // once. Its length is given by hand: 1 + 8 + 3 + 9 = 21 bytes, and changing the markup means
    // changing that number.
    std::string html;
    // Of two src attributes the first wins, and a name without a value is empty. Each invalid byte
    // turns into one U+FFFD, which is EF BF BD in UTF-8, so two bad bytes give two of them. A
    // start tag cut off by the end of the input makes no element.
    std::vector<std::string> items;
  } kCases[] = {
      // Unclosed script: the rest of the input is its text.
      {"<p>a<script>x()", {"script@1 x()"}},
      {"<script>a()</script><script>b()", {"script@1 a()", "script@1 b()"}},
      // Mis-nested tags and stray end tags.
      {"<b><i></b></i><img src=a.png></div></span><script>c()</script>",
       {"img a.png", "script@1 c()"}},
      // Content after </html> still belongs to the body.
      {"<html><body></body></html><script>late()</script>",
       {"script@1 late()"}},
      // Unquoted, duplicated and valueless attributes.
      {"<img src=a.png src=b.png><iframe name src=f.html>",
       {"img a.png", "iframe f.html name="}},
      // Invalid UTF-8 does not stop the parse.
      {"<script>'\xFF\xFE'</script><img src=x.png>",
       {"script@1 '\xEF\xBF\xBD\xEF\xBF\xBD'", "img x.png"}},
      {"<<<>>><script", {}},
      {std::string("\0<script>n()</script>", 21), {"script@1 n()"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Describe(HtmlDocument::Parse(c.html)), c.items) << c.html;
  }
}

TEST(HtmlDocumentTest, EmptyInput) {
  // Even no input at all gives a usable document, with no title and no items.
  HtmlDocument document = HtmlDocument::Parse("");
  EXPECT_FALSE(document.has_title());
  EXPECT_TRUE(document.items().empty());
}

}  // namespace
}  // namespace velto::renderer
