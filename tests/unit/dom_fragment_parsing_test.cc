// Fragment parsing in its contexts: innerHTML and outerHTML set and
// insertAdjacentHTML, as the HTML Standard's fragment case gives them.
#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/html_script_element.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "platform/renderer/html/fragment_parsing.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

// Each row is an independent check: the test makes an element named by the context, sets the
// markup as its innerHTML and compares what reads back. The members are bare pointers, so they
// must point at string literals, which outlive the parameter copies that googletest keeps until
// the tests run.
struct ContextCase {
  const char* context;
  const char* markup;
  // The context's innerHTML read back.
  const char* expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ContextCase. Without it a failure would show the bytes of the struct, which are only pointers,
// instead of the row.
void PrintTo(const ContextCase& c, std::ostream* out) {
  *out << c.context << ": " << c.markup;
}

class DomFragmentContextTest : public testing::TestWithParam<ContextCase> {};

// The context element is never put into the document, so its own name alone decides how the markup
// is parsed; the body of the document plays no part.
TEST_P(DomFragmentContextTest, InnerHtmlReadsBackAsTheContextParsedIt) {
  CefRefPtr<Document> document = ParseDocument("<body>");
  CefRefPtr<Element> context = Make(*document, GetParam().context);
  SetInnerHtml(*context, Utf16(GetParam().markup));
  EXPECT_EQ(Inner(*context), GetParam().expected);
}

// The same cell shows what a context changes: in a tr it stays as it is, in a tbody it gains a tr,
// in a table a tbody and a tr, and in a div its tags vanish. In a title, tags are text but
// references are decoded, so "&amp;" becomes "&" and is escaped again on the way out; in a style
// neither step happens and "a<b&amp;" comes back unchanged. In the my-element row, the end tag of
// b also closes the i, which is reopened around "3".
INSTANTIATE_TEST_SUITE_P(
    Contexts,
    DomFragmentContextTest,
    testing::Values(
        ContextCase{"div", "<p>a<p>b", "<p>a</p><p>b</p>"},
        // Table parts outside a table are dropped; their text stays.
        ContextCase{"div", "<td>x</td><tr>y", "xy"},
        ContextCase{"table", "<tr><td>x", "<tbody><tr><td>x</td></tr></tbody>"},
        ContextCase{"tbody", "<td>x", "<tr><td>x</td></tr>"},
        ContextCase{"tr", "<td>a<td>b", "<td>a</td><td>b</td>"},
        ContextCase{"select", "<option>a<option>b",
                    "<option>a</option><option>b</option>"},
        ContextCase{"ul", "<li>a<li>b", "<li>a</li><li>b</li>"},
        // Raw text and escapable raw text contexts.
        ContextCase{"title", "<b>x</b>&amp;", "&lt;b&gt;x&lt;/b&gt;&amp;"},
        ContextCase{"textarea", "<b>&lt;", "&lt;b&gt;&lt;"},
        ContextCase{"style", "a<b&amp;", "a<b&amp;"},
        ContextCase{"script", "if (a<b) {}", "if (a<b) {}"},
        ContextCase{"xmp", "<i>", "<i>"},
        // Scripting is on: a noscript's content is text.
        ContextCase{"noscript", "<p>a &amp; b", "<p>a &amp; b"},
        ContextCase{"div", "<noscript><p>a</noscript>b",
                    "<noscript><p>a</noscript>b"},
        // Only a start tag's next newline is dropped, and here there is
        // none.
        ContextCase{"pre", "\nx", "\nx"},
        ContextCase{"html", "<head></head><body>x",
                    "<head></head><body>x</body>"},
        ContextCase{"template", "<td>x</td>", "<td>x</td>"},
        ContextCase{"my-element", "<b>1<i>2</b>3", "<b>1<i>2</i></b><i>3</i>"},
        ContextCase{"div", "<svg><rect/></svg>", "<svg><rect></rect></svg>"}));

TEST(DomFragmentParsingTest, TemplateInnerHtmlFillsItsContents) {
  CefRefPtr<Document> document = ParseDocument("<body><template></template>");
  auto* element = document->Body()->first_child();
  // This has to hold before the downcast below, which does no checking of its own.
  ASSERT_TRUE(element->IsElement());
  auto& template_element = static_cast<HtmlTemplateElement&>(*element);
  SetInnerHtml(template_element, u"<p>x</p>");
  // The parsed nodes go into the template's contents fragment, so the element itself stays
  // childless while Content() holds the paragraph.
  EXPECT_FALSE(template_element.HasChildren());
  DocumentFragment& content = template_element.Content();
  EXPECT_EQ(Inner(content), "<p>x</p>");
  // Template contents have a document of their own as owner, unlike the nodes of an ordinary
  // fragment, which belong to the context's document.
  EXPECT_EQ(&content.first_child()->document(),
            &document->TemplateContentsOwner());
  // Serialization descends into the contents fragment, so the paragraph shows up although the
  // element has no children.
  EXPECT_EQ(Outer(*document->Body()),
            "<body><template><p>x</p></template></body>");
}

TEST(DomFragmentParsingTest, SvgContextParsesForeignContent) {
  CefRefPtr<Document> document = ParseDocument("<body><svg></svg>");
  auto* svg = static_cast<Element*>(document->Body()->first_child());
  SetInnerHtml(*svg,
               u"<circle r=1></circle><foreignObject><b>x</b>"
               u"</foreignObject>");
  auto* circle = static_cast<Element*>(svg->first_child());
  // The element's name alone would not prove this: a circle parsed by the HTML rules would get the
  // HTML namespace.
  EXPECT_EQ(circle->namespace_uri(), Names().svg_namespace);
  // An HTML element would report its tag name in upper case here, so the lower-case name is a
  // second sign of foreign content.
  EXPECT_EQ(Utf8(circle->TagName()), "circle");
  // The sibling after the circle is the foreignObject. It is an HTML integration point, so the
  // markup inside it returns to the HTML rules even though the context is SVG.
  auto* b = static_cast<Element*>(circle->next_sibling()->first_child());
  EXPECT_TRUE(b->IsHtmlElement());
}

TEST(DomFragmentParsingTest, ScriptsFromMarkupAreAlreadyStarted) {
  CefRefPtr<Document> document = ParseDocument("<body>");
  CefRefPtr<Element> div = Make(*document, "div");
  SetInnerHtml(*div, u"<script>x()</script>");
  auto* script = static_cast<HtmlScriptElement*>(div->first_child());
  // By the HTML Standard a script marked this way does not run when it is inserted, which is why
  // script elements set through innerHTML stay inert.
  EXPECT_TRUE(script->already_started());
  EXPECT_FALSE(script->IsParserInserted());
}

TEST(DomFragmentParsingTest, OuterHtmlReplacesTheElement) {
  CefRefPtr<Document> document =
      ParseDocument("<body><p>a</p><div id=d>x</div><p>b</p>");
  Element* div = document->GetElementById(u"d");
  ASSERT_TRUE(div);
  // The replacement takes the div out of the tree, and the tree may hold the last reference to it.
  // This one keeps the div alive for the checks on it below.
  CefRefPtr<Element> keep(div);
  EXPECT_FALSE(SetOuterHtml(*div, u"<span>1</span>2").IsError());
  // One element may be replaced by several nodes: the span and the text "2" both land where the
  // div was, between the two paragraphs.
  EXPECT_EQ(Inner(*document->Body()), "<p>a</p><span>1</span>2<p>b</p>");
  EXPECT_EQ(div->parent(), nullptr);
  // Lookup by id must forget the element as soon as it leaves the tree, even though the test still
  // holds it.
  EXPECT_EQ(document->GetElementById(u"d"), nullptr);
}

TEST(DomFragmentParsingTest, OuterHtmlErrorsAndParentsWithoutAnElement) {
  CefRefPtr<Document> document = ParseDocument("<body>");
  // The document element's parent is the document.
  DomException error = SetOuterHtml(*document->DocumentElement(), u"<p>");
  EXPECT_EQ(error.name(), DomExceptionName::kNoModificationAllowedError);
  // 7 is the code that the DOM Standard assigns to NoModificationAllowedError for older callers.
  EXPECT_EQ(error.legacy_code(), 7);
  // No parent: nothing happens.
  CefRefPtr<Element> lone = Make(*document, "p");
  EXPECT_FALSE(SetOuterHtml(*lone, u"<b>").IsError());
  EXPECT_EQ(lone->parent(), nullptr);
  // In a fragment the context is a body: <tr> is dropped, its text kept.
  CefRefPtr<DocumentFragment> fragment = document->CreateDocumentFragment();
  CefRefPtr<Element> child = Make(*document, "p");
  Append(child, *fragment).IsError();
  // The element being replaced does not serve as the context; its parent would, but a fragment is
  // not an element. The open i is closed at the end of the input, which gives "x<i>y</i>".
  EXPECT_FALSE(SetOuterHtml(*child, u"<tr>x<i>y").IsError());
  EXPECT_EQ(Inner(*fragment), "x<i>y</i>");
}

TEST(DomFragmentParsingTest, InsertAdjacentHtmlAtEachPosition) {
  CefRefPtr<Document> document = ParseDocument("<body><div id=d>x</div>");
  Element* div = document->GetElementById(u"d");
  ASSERT_TRUE(div);
  // Position names match without regard to ASCII case, hence the mixed spellings in these calls.
  // The two outer positions parse with the parent as context and insert beside the div; the two
  // inner ones parse with the div itself.
  EXPECT_FALSE(InsertAdjacentHtml(*div, u"beforeBegin", u"<i>1</i>").IsError());
  EXPECT_FALSE(InsertAdjacentHtml(*div, u"afterbegin", u"<i>2</i>").IsError());
  EXPECT_FALSE(InsertAdjacentHtml(*div, u"beforeend", u"<i>3</i>").IsError());
  EXPECT_FALSE(InsertAdjacentHtml(*div, u"AFTEREND", u"<i>4</i>").IsError());
  // Each digit names the call that inserted it. The old text "x" stays between 2 and 3, since the
  // inner positions add at the two ends and replace nothing.
  EXPECT_EQ(Inner(*document->Body()),
            "<i>1</i><div id=\"d\"><i>2</i>x<i>3</i></div><i>4</i>");
  // An unknown position is reported as a syntax error instead of being ignored.
  EXPECT_EQ(InsertAdjacentHtml(*div, u"inside", u"x").name(),
            DomExceptionName::kSyntaxError);
}

TEST(DomFragmentParsingTest, InsertAdjacentHtmlContexts) {
  CefRefPtr<Document> document = ParseDocument("<body><table></table>");
  // Next to the document element there is no element to parse in.
  EXPECT_EQ(InsertAdjacentHtml(*document->DocumentElement(), u"afterend", u"x")
                .name(),
            DomExceptionName::kNoModificationAllowedError);
  // Inside the html element the context is a body, not html.
  EXPECT_FALSE(
      InsertAdjacentHtml(*document->DocumentElement(), u"beforeend", u"<p>z")
          .IsError());
  // The paragraph becomes a child of html, after the body. With html as the context the parser
  // would have made a head and a body around it, as the html row of the table above shows.
  EXPECT_EQ(Outer(*document->DocumentElement()->last_child()), "<p>z</p>");
  // Inside a table, table parts parse as such.
  auto* table = static_cast<Element*>(document->Body()->first_child());
  EXPECT_FALSE(
      InsertAdjacentHtml(*table, u"beforeend", u"<tr><td>1").IsError());
  // The missing tbody is implied inside the fragment, before the nodes are moved into the table.
  EXPECT_EQ(Inner(*table), "<tbody><tr><td>1</td></tr></tbody>");
}

TEST(DomFragmentParsingTest, FragmentNodesBelongToTheContextDocument) {
  CefRefPtr<Document> document = ParseDocument("<body>");
  CefRefPtr<Element> div = Make(*document, "div");
  CefRefPtr<DocumentFragment> fragment =
      ParseHtmlFragment(*div, u"<p>a</p>text<!--c-->");
  // The exact count keeps the loop below from passing on an empty or short list: the paragraph,
  // the text and the comment each have to be there.
  ASSERT_EQ(fragment->child_count(), 3u);
  for (Node* node = fragment->first_child(); node;
       node = node->next_sibling()) {
    // By the HTML Standard a fragment is parsed in a document made for the purpose, so its nodes
    // must change owner before the caller sees them.
    EXPECT_EQ(&node->document(), document.get());
  }
}

}  // namespace
}  // namespace velto::renderer::dom::test
