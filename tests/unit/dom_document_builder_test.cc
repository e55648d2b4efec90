// The document builder: the tree inserted in order, stopping at each
// script with its text in, resumed by the caller; what the document's hooks
// see meanwhile; scripts that move nodes under it; the doctype and mode.
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/renderer/dom/document_observer.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/html_script_element.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

using testing::ElementsAre;

// Scripting is switched on before a builder is given the document. The tests that use this drive
// the builder themselves, so they can act between two scripts.
CefRefPtr<Document> NewDocument() {
  CefRefPtr<Document> document = Document::Create();
  document->set_scripting_enabled(true);
  return document;
}

std::string ScriptText(const Element& script) {
  return Utf8(script.ChildTextContent());
}

TEST(DomDocumentBuilderTest, StopsAtEachScriptWithTheTreeUpToIt) {
  CefRefPtr<Document> document = NewDocument();
  DocumentTreeBuilder builder(
      document,
      "<p id=a>1</p><script>first()</script><p id=b>2</p>"
      "<script src=x.js></script><p id=c>3</p>");
  CefRefPtr<Element> script = builder.Continue();
  ASSERT_TRUE(script);
  // The script comes back with its text already inside and everything before it in the tree.
  // Paragraph b follows it in the markup and is not there yet.
  EXPECT_EQ(ScriptText(*script), "first()");
  EXPECT_TRUE(document->GetElementById(u"a"));
  EXPECT_FALSE(document->GetElementById(u"b"));
  auto* html_script = static_cast<HtmlScriptElement*>(script.get());
  // The builder marks the script as its own insertion and records the document, but does not start
  // it. Running it is left to the caller, which is why already_started is still false.
  EXPECT_TRUE(html_script->IsParserInserted());
  EXPECT_TRUE(html_script->ParserDocumentIs(*document));
  EXPECT_FALSE(html_script->already_started());
  // A script with no text stops too, as soon as it is in.
  script = builder.Continue();
  ASSERT_TRUE(script);
  EXPECT_EQ(Utf8(*script->GetAttribute(u"src")), "x.js");
  EXPECT_TRUE(document->GetElementById(u"b"));
  EXPECT_FALSE(document->GetElementById(u"c"));
  // Having handed out the last script does not finish the build, since the markup after it is
  // still waiting. The next call puts in paragraph c, returns null and sets done.
  EXPECT_FALSE(builder.done());
  EXPECT_FALSE(builder.Continue());
  EXPECT_TRUE(builder.done());
  EXPECT_TRUE(document->GetElementById(u"c"));
  // Calling again after the end is allowed and gives null once more.
  EXPECT_FALSE(builder.Continue());
}

TEST(DomDocumentBuilderTest, ScriptsNoParserWouldRunAreNotGiven) {
  CefRefPtr<Document> document = NewDocument();
  // Of the five scripts in this markup three are handed out: the one in svg, first() and last().
  // The one in the template is passed over, and removed() is lost to the change made below.
  DocumentTreeBuilder builder(
      document,
      "<template><script>inert()</script></template>"
      "<svg><script>svg()</script></svg>"
      "<div id=gone><script>first()</script><script>removed()</script></div>"
      "<script>last()</script>");
  CefRefPtr<Element> script = builder.Continue();
  ASSERT_TRUE(script);
  EXPECT_EQ(script->namespace_uri(), Names().svg_namespace);
  script = builder.Continue();
  ASSERT_TRUE(script);
  ASSERT_EQ(ScriptText(*script), "first()");
  // The script takes its parent out of the document: the next script goes
  // into it all the same, but is not connected, so no parser would run it.
  CefRefPtr<Node> gone(script->parent());
  // The reference in gone keeps the div alive once the tree lets go of it, so its contents can be
  // compared at the end.
  Remove(*gone);
  script = builder.Continue();
  ASSERT_TRUE(script);
  EXPECT_EQ(ScriptText(*script), "last()");
  // The builder kept filling the detached div, so it holds both scripts although only the first
  // was handed out.
  EXPECT_EQ(Inner(*gone), "<script>first()</script><script>removed()</script>");
  EXPECT_FALSE(builder.Continue());
}

TEST(DomDocumentBuilderTest, NodesGoIntoTheirParentWhereverAScriptMovedIt) {
  CefRefPtr<Document> document = NewDocument();
  DocumentTreeBuilder builder(
      document,
      "<div id=a><script>move()</script>x<b>y</b></div><div id=b>z</div>");
  CefRefPtr<Element> script = builder.Continue();
  ASSERT_TRUE(script);
  // The script moves its open div into a container it makes.
  CefRefPtr<Element> container = Make(*document, "section");
  // The raw pointer stays valid across the moves because a is always held by a parent or by the
  // Append call's own handling of the node.
  Element* a = document->GetElementById(u"a");
  ASSERT_TRUE(a);
  ASSERT_FALSE(Append(a, *container).IsError());
  ASSERT_FALSE(Append(container, *document->Body()).IsError());
  builder.RunToEnd();
  // The x and the b element follow the script inside the moved div, so the builder's insertion
  // point is the open element and not a place in the document. The second div belongs to body and
  // lands after the section.
  EXPECT_EQ(Inner(*document->Body()),
            "<section><div id=\"a\"><script>move()</script>x<b>y</b></div>"
            "</section><div id=\"b\">z</div>");
}

TEST(DomDocumentBuilderTest, ParserTextJoinsTheTextAScriptLeftBeforeIt) {
  CefRefPtr<Document> document = NewDocument();
  DocumentTreeBuilder builder(document, "<p>a<script>s()</script>b</p>");
  CefRefPtr<Element> script = builder.Continue();
  ASSERT_TRUE(script);
  Node* p = script->parent();
  // The null reference node appends this text after the script, exactly where the parser's b is
  // due next.
  Insert(*Text::Create(*document, u"-"), *p, nullptr);
  builder.RunToEnd();
  // The children are the text a, the script and one joined text. Had the parser made a text node
  // of its own, there would be four.
  ASSERT_EQ(p->child_count(), 3u);
  EXPECT_EQ(Utf8(*p->last_child()->TextContent()), "-b");
}

TEST(DomDocumentBuilderTest, DocumentChildrenFollowADocumentAScriptChanged) {
  CefRefPtr<Document> document = NewDocument();
  DocumentTreeBuilder builder(document,
                              "<script>s()</script></html><!--end-->");
  CefRefPtr<Element> script = builder.Continue();
  ASSERT_TRUE(script);
  // The script replaces the document element; the comment after </html>
  // still goes to the document.
  CefRefPtr<Element> html(document->DocumentElement());
  // The html element must go before the svg is appended, because a document can have only one
  // element child. The reference in html keeps the old root, which the builder still has open,
  // alive.
  Remove(*html);
  ASSERT_FALSE(Append(Make(*document, "svg"), *document).IsError());
  builder.RunToEnd();
  EXPECT_EQ(Inner(*document), "<svg></svg><!--end-->");
}

// Records what the document's hooks report of loadable elements.
class LoadRecorder : public DocumentObserver {
 public:
  explicit LoadRecorder(Document& document) : document_(document) {
    // The recorder signs itself up here and off in its destructor. It keeps only a reference, so
    // the document has to outlive it.
    document_.AddObserver(this);
  }
  ~LoadRecorder() override { document_.RemoveObserver(this); }

  // The hook runs for inserted nodes of every kind, so text is turned away before the cast to
  // Element.
  void InsertionSteps(Node& node) override {
    if (!node.IsElement()) {
      return;
    }
    auto& element = static_cast<Element&>(node);
    std::string name = Utf8(element.local_name().view());
    if (name == "iframe" || name == "img" || name == "link" ||
        name == "script") {
      const std::u16string* src = element.GetAttributeValue(
          Atom::Intern(name == "link" ? "href" : "src"));
      // An element without the attribute is recorded by its tag alone: an inline script gives
      // script, while one with src two.js gives script two.js.
      events.push_back(name + (src ? " " + Utf8(*src) : ""));
    }
  }

  std::vector<std::string> events;

 private:
  Document& document_;
};

TEST(DomDocumentBuilderTest, HooksSeeLoadableElementsAsTheyComeIn) {
  CefRefPtr<Document> document = NewDocument();
  // The recorder must be in place before the first Continue, or the stylesheet link would go in
  // unseen.
  LoadRecorder recorder(*document);
  DocumentTreeBuilder builder(
      document,
      "<link rel=stylesheet href=a.css><script>one()</script>"
      "<img src=p.png><div><iframe src=f.html></iframe></div>"
      "<script src=two.js></script><img src=q.png>");
  while (CefRefPtr<Element> script = builder.Continue()) {
    // This event marks the moment the caller gets control, so its place in the list shows which
    // insertions happened before and after each stop.
    recorder.events.push_back("ran " + ScriptText(*script));
  }
  // A script's insertion is reported before the builder hands it over. The img between the scripts
  // appears only after one() has run, so nothing is inserted ahead of time. The entry with a
  // trailing space is the second script, which has no text.
  EXPECT_THAT(
      recorder.events,
      ElementsAre("link a.css", "script", "ran one()", "img p.png",
                  "iframe f.html", "script two.js", "ran ", "img q.png"));
}

TEST(DomDocumentBuilderTest, DoctypeAndCompatMode) {
  struct Case {
    const char* markup;
    Document::CompatMode mode;
  };
  // The two HTML 4.01 Transitional cases share a public id and differ in the system id: with one
  // the mode is limited quirks, without one it is full quirks. A missing doctype also gives
  // quirks, and the letter case of the word doctype makes no difference.
  const Case cases[] = {
      {"<p>x", Document::CompatMode::kQuirks},
      {"<!DOCTYPE html><p>x", Document::CompatMode::kNoQuirks},
      {"<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
       "\"http://www.w3.org/TR/html4/loose.dtd\">",
       Document::CompatMode::kLimitedQuirks},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
       Document::CompatMode::kQuirks},
  };
  for (const Case& c : cases) {
    CefRefPtr<Document> document = ParseDocument(c.markup);
    EXPECT_EQ(document->compat_mode(), c.mode) << c.markup;
  }
  CefRefPtr<Document> document = ParseDocument(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
  DocumentType* doctype = document->Doctype();
  ASSERT_TRUE(doctype);
  EXPECT_EQ(Utf8(doctype->name()), "html");
  EXPECT_EQ(Utf8(doctype->public_id()), "-//W3C//DTD XHTML 1.0 Strict//EN");
  EXPECT_EQ(Utf8(doctype->system_id()),
            "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd");
  EXPECT_EQ(Utf8(document->CompatModeName()), "CSS1Compat");
  // Markup with no doctype is in quirks mode, which scripts see under the name BackCompat.
  EXPECT_EQ(Utf8(ParseDocument("x")->CompatModeName()), "BackCompat");
}

TEST(DomDocumentBuilderTest, NoscriptIsMarkupWhenScriptingIsOff) {
  // The second argument turns scripting off. With it on, the parser would keep the contents of
  // noscript as plain text and there would be no p element to find.
  CefRefPtr<Document> document =
      ParseDocument("<body><noscript><p>a</p></noscript>", false);
  EXPECT_EQ(Inner(*document->Body()), "<noscript><p>a</p></noscript>");
  auto* p = document->Body()->first_child()->first_child();
  EXPECT_TRUE(p->IsElement());
}

}  // namespace
}  // namespace velto::renderer::dom::test
