// Markup parsed into a document, then serialized: misnested and tricky
// markup against what a browser builds, as the HTML Standard's tree
// construction rules give it. Nothing here is Linux's alone, so that the
// Windows build can run the same table.
#include <string>

#include "gtest/gtest.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

// A row goes through ParseDocument and comes back through the serializer, so the expected string
// covers both. It is the whole document, including the html, head and body elements that the
// markup left out. The members are std::string because many rows are put together by the helpers
// below.
struct ParseCase {
  std::string markup;
  // The document's children serialized.
  std::string expected;
};

// The parser makes html, head and body even when the markup names none of them, so Body("x") is
// the full result for a bare "x". It fits only rows whose head stays empty and whose body has no
// attributes; other rows write the skeleton out.
std::string Body(const std::string& inner) {
  return "<html><head></head><body>" + inner + "</body></html>";
}

// The counterpart for markup that stays in the head. The body is still there, because the parser
// creates it at the end of the input.
std::string Head(const std::string& inner) {
  return "<html><head>" + inner + "</head><body></body></html>";
}

// Only the markup is printed, since a failed comparison already shows the expected string. It must
// share a namespace with ParseCase for googletest to find it.
void PrintTo(const ParseCase& parse_case, std::ostream* out) {
  *out << parse_case.markup;
}

class DomHtmlParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(DomHtmlParseTest, SerializesAsABrowserBuildsIt) {
  CefRefPtr<Document> document = ParseDocument(GetParam().markup);
  // Inner on the document takes in its direct children, so a doctype or a comment outside the html
  // element counts in the comparison.
  EXPECT_EQ(Inner(*document), GetParam().expected);
}

// In the doctype row, the end tag of b closes the open i as well; i is then reopened for "d", and
// "e" follows plain after its end tag. With a p inside the b, the b is split in two: one around
// "1" before the paragraph and a copy around "2" inside it. A stray end tag br acts as a start
// tag. A second body tag only adds attributes that are missing, so a stays 1 and b becomes 2. Text
// after the html end tag still goes into the body.
INSTANTIATE_TEST_SUITE_P(
    ImpliedAndMisnested,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<title>T</title><p>a",
                  "<html><head><title>T</title></head><body><p>a</p></body>"
                  "</html>"},
        ParseCase{
            "<!DOCTYPE html><p>a<b>b<i>c</b>d</i>e",
            "<!DOCTYPE html>" + Body("<p>a<b>b<i>c</i></b><i>d</i>e</p>")},
        // The adoption agency, across a block and for a nested <a>.
        ParseCase{"<b>1<p>2</b>3</p>", Body("<b>1</b><p><b>2</b>3</p>")},
        ParseCase{"<a>1<a>2", Body("<a>1</a><a>2</a>")},
        ParseCase{"<p>a<div>b</div>", Body("<p>a</p><div>b</div>")},
        ParseCase{"<h1>a<h2>b", Body("<h1>a</h1><h2>b</h2>")},
        ParseCase{"<ul><li>a<li>b</ul>", Body("<ul><li>a</li><li>b</li></ul>")},
        ParseCase{"<dl><dt>a<dd>b<dt>c</dl>",
                  Body("<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>")},
        ParseCase{"</br><p></p>", Body("<br><p></p>")},
        ParseCase{"<body a=1><body b=2 a=3>x",
                  "<html><head></head><body a=\"1\" b=\"2\">x</body></html>"},
        ParseCase{"</body></html>x", Body("x")},
        ParseCase{"<frameset><frame></frameset>",
                  "<html><head></head><frameset><frame></frameset></html>"}));

// In the first row, "t" is moved out in front of the table; "u" is moved to the same place later
// and joins the text node already there, giving "tu". A cell straight inside a table gets a tbody
// and a tr around it, a new cell closes the one before, and a cell start tag also closes an open
// caption.
INSTANTIATE_TEST_SUITE_P(
    Tables,
    DomHtmlParseTest,
    testing::Values(
        // Text in a table goes before it, and merges with text there.
        ParseCase{"<table>t<tr><td>1</td></tr>u</table>",
                  Body("tu<table><tbody><tr><td>1</td></tr></tbody></table>")},
        ParseCase{"<table><td>x</table>",
                  Body("<table><tbody><tr><td>x</td></tr></tbody></table>")},
        ParseCase{"<table><tr><td>a<td>b</table>",
                  Body("<table><tbody><tr><td>a</td><td>b</td></tr></tbody>"
                       "</table>")},
        // Whitespace stays in the table; an element goes before it.
        ParseCase{
            "<table> <div>d</div><tr> </tr></table>",
            Body("<div>d</div><table> <tbody><tr> </tr></tbody></table>")},
        ParseCase{"<table><caption>c<td>x</table>",
                  Body("<table><caption>c</caption><tbody><tr><td>x</td></tr>"
                       "</tbody></table>")}));

// An option start tag closes the option before it, and so does an optgroup, which is why the group
// is a sibling of the options and not a child. A form start tag inside an open form is dropped, so
// the input belongs to the outer one. References in a textarea are decoded while tags would be
// text, so "&lt;" makes the round trip as "<" and back; the newline before the end tag is content
// and stays.
INSTANTIATE_TEST_SUITE_P(
    FormsAndSelect,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<select><option>a<option selected>b<optgroup label=g>"
                  "<option>c</select>",
                  Body("<select><option>a</option><option selected=\"\">b"
                       "</option><optgroup label=\"g\"><option>c</option>"
                       "</optgroup></select>")},
        ParseCase{"<form><form><input name=a></form>",
                  Body("<form><input name=\"a\"></form>")},
        ParseCase{"<textarea>&lt;b&gt;\n</textarea>",
                  Body("<textarea>&lt;b&gt;\n</textarea>")}));

// Hex 1F600 and decimal 128512 are the same code point, so both references give the same
// character. An unknown name such as "&zzz;" stays text and its ampersand is escaped on output. A
// CR LF pair and a lone CR each become one LF. In the pre row only the first newline goes, so
// "\n\ny" keeps one. A title's text is decoded and escaped again, whereas script, style and xmp
// pass through untouched. Nothing ends a plaintext, so even the end tag of b becomes its text.
INSTANTIATE_TEST_SUITE_P(
    TextAndEntities,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<p>&amp; &lt; &copy; &zzz; &#x1F600;&#128512; &nbsp;</p>",
                  Body("<p>&amp; &lt; \u00A9 &amp;zzz; \U0001F600\U0001F600 "
                       "&nbsp;</p>")},
        // "&not" needs no semicolon in text; in an attribute value, a
        // legacy name before "=" or a letter stays as written.
        ParseCase{"<p>&notit;</p>", Body("<p>\u00ACit;</p>")},
        ParseCase{"<a href=\"?a=1&copy=2&amp;b\">x</a>",
                  Body("<a href=\"?a=1&amp;copy=2&amp;b\">x</a>")},
        ParseCase{"<p>\u4E2D\u6587 \U0001F600 caf\u00E9</p>",
                  Body("<p>\u4E2D\u6587 \U0001F600 caf\u00E9</p>")},
        ParseCase{"<p>a\r\nb\rc</p>", Body("<p>a\nb\nc</p>")},
        // The newline right after <pre> is not content.
        ParseCase{"<pre>\nx</pre><pre>\n\ny</pre>",
                  Body("<pre>x</pre><pre>\ny</pre>")},
        ParseCase{"<title>a &amp; <b></title>",
                  Head("<title>a &amp; &lt;b&gt;</title>")},
        ParseCase{
            "<script>if (a<b && c>d) {}</script><style>p>a{}</style>",
            Head("<script>if (a<b && c>d) {}</script><style>p>a{}</style>")},
        ParseCase{"<plaintext><b>x</b>",
                  Body("<plaintext><b>x</b></plaintext>")},
        ParseCase{"<xmp><i>&amp;</i></xmp>", Body("<xmp><i>&amp;</i></xmp>")}));

// The serializer writes each value in double quotes, whatever the markup used, so a double quote
// inside a value has to become "&quot;"; "<" and ">" are escaped in values too. An attribute
// without a value, and one whose "=" is followed directly by ">", both get the empty string. An
// unquoted value ends at ">", and references in it are still decoded.
INSTANTIATE_TEST_SUITE_P(
    Attributes,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<div a=1 b='2' c=\"3\" d e=>x</div>",
                  Body("<div a=\"1\" b=\"2\" c=\"3\" d=\"\" e=\"\">x</div>")},
        ParseCase{"<p title='say \"hi\" &amp; <b>' lang=en>x</p>",
                  Body("<p title=\"say &quot;hi&quot; &amp; &lt;b&gt;\" "
                       "lang=\"en\">x</p>")},
        ParseCase{"<p title=&nbsp;>x</p>", Body("<p title=\"&nbsp;\">x</p>")},
        // Names are lower-cased; the first of two wins.
        ParseCase{"<P ID=a Id=b>x</P>", Body("<p id=\"a\">x</p>")}));

// Void elements take no content, so text after an input is its sibling, and they are written
// without an end tag. The slash in "<br/>" has no effect and is not written back.
INSTANTIATE_TEST_SUITE_P(
    VoidElements,
    DomHtmlParseTest,
    testing::Values(ParseCase{"<br><img src=a><input>x<hr><wbr>",
                              Body("<br><img src=\"a\"><input>x<hr><wbr>")},
                    ParseCase{"<br/>a<img/>", Body("<br>a<img>")}));

// Where a comment lands depends on how far the parser has got. Before the html element, or after
// its end tag, it is a child of the document. Straight after the html start tag it goes into html,
// ahead of the implied head. After the paragraph it still goes into the body, which is open until
// the input ends. "<?" starts a comment that runs to the next ">", so the question marks at both
// ends become part of its data.
INSTANTIATE_TEST_SUITE_P(
    Comments,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<!--a--><p><!-- b --></p><!--c-->",
                  "<!--a-->" + Body("<p><!-- b --></p><!--c-->")},
        ParseCase{"<!DOCTYPE html></html><!--z-->",
                  "<!DOCTYPE html>" + Body("") + "<!--z-->"},
        // A comment before the doctype stays before it.
        ParseCase{"<!--c--><!DOCTYPE html><html><!--d-->",
                  "<!--c--><!DOCTYPE html><html><!--d--><head></head><body>"
                  "</body></html>"},
        ParseCase{"<p><?php echo 1 ?></p>",
                  Body("<p><!--?php echo 1 ?--></p>")}));

// The tokenizer lower-cases names, and SVG then needs its mixed-case ones restored: viewbox
// becomes viewBox and clippath becomes clipPath. A self-closing slash does close an SVG element,
// so the text after clipPath is outside it, and a CDATA section is plain text here. The
// annotation-xml keeps the p inside it only because its encoding makes it an HTML integration
// point; without one, as in the last row, the p closes the svg.
INSTANTIATE_TEST_SUITE_P(
    ForeignContent,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<svg viewbox=\"0 0 1 1\"><foreignObject><div>z</div>"
                  "</foreignObject><clippath/><![CDATA[x<y]]></svg>",
                  Body("<svg viewBox=\"0 0 1 1\"><foreignObject><div>z</div>"
                       "</foreignObject><clipPath></clipPath>x&lt;y</svg>")},
        ParseCase{"<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                  "<a xlink:href=\"#a\" xml:lang=en></a></svg>",
                  Body("<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                       "<a xlink:href=\"#a\" xml:lang=\"en\"></a></svg>")},
        ParseCase{"<math><mi>x</mi><annotation-xml encoding=\"text/html\">"
                  "<p>y</p></annotation-xml></math>",
                  Body("<math><mi>x</mi><annotation-xml encoding=\"text/html\">"
                       "<p>y</p></annotation-xml></math>")},
        // An HTML element ends foreign content.
        ParseCase{"<svg><g><p>x</p></g></svg>",
                  Body("<svg><g></g></svg><p>x</p>")}));

// Since the content is text, a div in a head's noscript does not end the head, and a comment
// inside is not a comment node. The text runs up to the matching end tag, which may be upper case
// and have a space before its ">". In the table row the tr is likewise only text, so the table
// stays empty. In SVG the content is parsed as markup instead, and the b there closes the svg.
INSTANTIATE_TEST_SUITE_P(
    Noscript,
    DomHtmlParseTest,
    testing::Values(
        // With script on, a noscript's content is text, in head and body.
        ParseCase{"<head><noscript><div>x</div></noscript><title>t</title>"
                  "</head>",
                  Head("<noscript><div>x</div></noscript><title>t</title>")},
        ParseCase{"<body><noscript><p>a &amp; b</p></noscript>c",
                  Body("<noscript><p>a &amp; b</p></noscript>c")},
        ParseCase{"<noscript><!-- x --></NOSCRIPT ><p>after",
                  "<html><head><noscript><!-- x --></noscript></head><body>"
                  "<p>after</p></body></html>"},
        ParseCase{
            "<p>1<noscript>2</noscript>3<noscript>4</noscript>5",
            Body("<p>1<noscript>2</noscript>3<noscript>4</noscript>5</p>")},
        // Inside a table, as any element, before it.
        ParseCase{"<table><noscript><tr></noscript></table>",
                  Body("<noscript><tr></noscript><table></table>")},
        // In foreign content a noscript is just an element.
        ParseCase{"<svg><noscript><b>x</b></noscript></svg>",
                  Body("<svg><noscript></noscript></svg><b>x</b>")}));

// Inside a template the parser picks its rules from the first tag it meets, so a td or tr is kept
// without a table around it and no tbody is implied. A template that comes before any body content
// belongs to the head; the other rows open the body first to get it there.
INSTANTIATE_TEST_SUITE_P(
    Templates,
    DomHtmlParseTest,
    testing::Values(
        ParseCase{"<template><td>x</td></template>",
                  Head("<template><td>x</td></template>")},
        ParseCase{"<body><template><tr><td>1</td></tr></template><p>a",
                  Body("<template><tr><td>1</td></tr></template><p>a</p>")},
        ParseCase{"<body><template><template><b>x</b></template></template>",
                  Body("<template><template><b>x</b></template></template>")}));

}  // namespace
}  // namespace velto::renderer::dom::test
