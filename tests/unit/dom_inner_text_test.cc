// innerText without layout: read over the default display of each element,
// and set as text with line breaks.
#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/dom/html_element.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

// Checks innerText both ways on parsed documents. The parameterised test puts one case's markup
// inside a div, reads that div and compares the result as UTF-8, with the table of cases below
// feeding it. Two plain tests cover what the table leaves out: elements that are not rendered,
// whose text comes back without line breaks, and the setter, checked through the markup it builds
// and through reading it back.
struct InnerTextCase {
  const char* body;
  const char* expected;
};

// GoogleTest finds this overload by argument lookup when it describes a parameter, so a failure
// shows the markup and not the raw bytes of two pointers.
void PrintTo(const InnerTextCase& c, std::ostream* out) {
  *out << c.body;
}

class DomInnerTextTest : public testing::TestWithParam<InnerTextCase> {};

TEST_P(DomInnerTextTest, ReadsAsRenderedText) {
  // The div is left open on purpose of brevity: the parser closes it at the end of input, so the
  // whole case lands inside it.
  CefRefPtr<Document> document =
      ParseDocument(std::string("<body><div id=t>") + GetParam().body);
  auto* element = static_cast<HtmlElement*>(document->GetElementById(u"t"));
  ASSERT_TRUE(element);
  EXPECT_EQ(Utf8(element->InnerText()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    DomInnerTextTest,
    testing::Values(
        InnerTextCase{"  a   <b> b </b>\n c  ", "a b c"},
        InnerTextCase{"a<br>b<br><br>c", "a\nb\n\nc"},
        InnerTextCase{"<div>a</div><div>b</div>", "a\nb"},
        // Paragraphs take two line breaks; runs take the largest; none at
        // either end.
        InnerTextCase{"<p>a</p><div>b</div><p>c</p>", "a\n\nb\n\nc"},
        InnerTextCase{"<div><div><p>a</p></div></div>", "a"},
        InnerTextCase{"x<div>a </div> y", "x\na\ny"},
        InnerTextCase{"<pre>  a\n  b</pre> c", "  a\n  b\nc"},
        InnerTextCase{"a<script>no()</script><style>p{}</style><template>t"
                      "</template><span hidden>h</span>b",
                      "ab"},
        InnerTextCase{"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td>"
                      "<td> 4 </td></tr></table>",
                      "1\t2\n3\t4"},
        InnerTextCase{"<ul><li>a</li><li>b</li></ul>", "a\nb"},
        InnerTextCase{"a<img alt=x>b<input value=v>c<textarea>t</textarea>",
                      "abc"},
        InnerTextCase{"<noscript>n</noscript>x", "x"},
        InnerTextCase{"a\u00A0 b", "a\u00A0 b"}));

TEST(DomInnerTextTest, ElementsNotRenderedGiveTheirText) {
  CefRefPtr<Document> document = ParseDocument(
      "<body><div hidden id=h><p>a</p><p>b</p></div>"
      "<script id=s>x  y</script>");
  // The lookup result is dereferenced without a check, so the id passed in must exist in the
  // markup above.
  auto text = [&](const char16_t* id) {
    return Utf8(
        static_cast<HtmlElement*>(document->GetElementById(id))->InnerText());
  };
  EXPECT_EQ(text(u"h"), "ab");
  EXPECT_EQ(text(u"s"), "x  y");
  // Not in a document: nothing is rendered.
  CefRefPtr<Element> div = Make(*document, "div");
  static_cast<HtmlElement*>(div.get())->SetInnerText(u"a\nb");
  EXPECT_EQ(Utf8(static_cast<HtmlElement*>(div.get())->InnerText()), "ab");
}

TEST(DomInnerTextTest, SettingMakesLineBreaks) {
  CefRefPtr<Document> document = ParseDocument("<body><div id=t>old<b>x</b>");
  auto* element = static_cast<HtmlElement*>(document->GetElementById(u"t"));
  // The pair \r\n counts as one break and so do a lone \r and a lone \n, which gives five br
  // elements here. The angle brackets stay text.
  element->SetInnerText(u"a\r\nb\rc\n\nd<e>\n");
  EXPECT_EQ(Inner(*element), "a<br>b<br>c<br><br>d&lt;e&gt;<br>");
  EXPECT_EQ(Utf8(element->InnerText()), "a\nb\nc\n\nd<e>\n");
  // Empty text leaves no child at all, not even an empty text node.
  element->SetInnerText(u"");
  EXPECT_FALSE(element->HasChildren());
}

}  // namespace
}  // namespace velto::renderer::dom::test
