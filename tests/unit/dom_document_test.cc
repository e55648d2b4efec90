// The document's queries (getElementById, head, body, title, base URL),
// its factories and document.implementation.
#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/cdata_section.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_implementation.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

using Name = DomExceptionName;

TEST(DomDocumentTest, GetElementByIdFollowsTheTree) {
  CefRefPtr<Document> document =
      ParseDocument("<div id=x>1</div><p><span id=x>2</span></p><i id=y></i>");
  // Two elements share the id x, and the lookup gives the one that comes first in the tree, the
  // div.
  Element* first = document->GetElementById(u"x");
  ASSERT_TRUE(first);
  EXPECT_EQ(Utf8(*first->TextContent()), "1");
  // The empty string is never an id, and ids are compared with case, so neither lookup finds
  // anything.
  EXPECT_EQ(document->GetElementById(u""), nullptr);
  EXPECT_EQ(document->GetElementById(u"X"), nullptr);
  // The first goes: the one after it is found.
  CefRefPtr<Node> removed(first);
  // The reference in removed keeps the div alive, so the same node can go back in below.
  Remove(*first);
  ASSERT_TRUE(document->GetElementById(u"x"));
  EXPECT_EQ(Utf8(*document->GetElementById(u"x")->TextContent()), "2");
  // Back in, before the other: first again.
  Insert(*removed, *document->Body(), document->Body()->first_child());
  // The div was put back later than the span was inserted, yet it wins again. Tree order decides
  // between equal ids, not the order in which they were registered.
  EXPECT_EQ(document->GetElementById(u"x"), removed.get());
  // An id that changes moves in the map; a detached subtree is not in it.
  Element* y = document->GetElementById(u"y");
  ASSERT_TRUE(y);
  // The change must drop the old key as well as add the new one, so both are checked.
  ASSERT_FALSE(y->SetAttribute(u"id", u"z").IsError());
  EXPECT_EQ(document->GetElementById(u"y"), nullptr);
  EXPECT_EQ(document->GetElementById(u"z"), y);
  CefRefPtr<Element> detached = Make(*document, "b");
  ASSERT_FALSE(detached->SetAttribute(u"id", u"w").IsError());
  EXPECT_EQ(document->GetElementById(u"w"), nullptr);
  // The b element was given its id while detached. Going in under y, which is connected, is what
  // makes w findable.
  Insert(*detached, *y, nullptr);
  EXPECT_EQ(document->GetElementById(u"w"), detached.get());
  // A whole subtree's ids leave with it.
  CefRefPtr<Node> keep(y);
  Remove(*y);
  // w sits below y, so taking out y alone has to unregister the ids of its descendants too. y
  // itself is known as z by now.
  EXPECT_EQ(document->GetElementById(u"w"), nullptr);
  EXPECT_EQ(document->GetElementById(u"z"), nullptr);
}

TEST(DomDocumentTest, HeadBodyAndDocumentElement) {
  // The markup has only a p, and the parser supplies the html, head and body elements around it.
  CefRefPtr<Document> document = ParseDocument("<p>x");
  EXPECT_EQ(document->DocumentElement(), document->first_child());
  ASSERT_TRUE(document->Head());
  ASSERT_TRUE(document->Body());
  EXPECT_EQ(Utf8(document->Body()->TagName()), "BODY");
  CefRefPtr<Document> frames = ParseDocument("<frameset></frameset>");
  // A frameset in the place of the body is what Body returns.
  EXPECT_EQ(Utf8(frames->Body()->local_name().view()), "frameset");
  // Only children of an html document element count.
  CefRefPtr<Document> bare = Document::Create();
  CefRefPtr<Element> root = Make(*bare, "div");
  // The root here is a div, so its body child does not count, although it is a real body element
  // in the right position.
  Append(root, *bare).IsError();
  Append(Make(*bare, "body"), *root).IsError();
  EXPECT_EQ(bare->Body(), nullptr);
  EXPECT_EQ(bare->Head(), nullptr);
}

TEST(DomDocumentTest, SettingTheBody) {
  CefRefPtr<Document> document = ParseDocument("<body><p>old</p>");
  // Only a body or frameset element is accepted. A div and null are both refused with the same
  // error.
  EXPECT_EQ(document->SetBody(Make(*document, "div")).name(),
            Name::kHierarchyRequestError);
  EXPECT_EQ(document->SetBody(nullptr).name(), Name::kHierarchyRequestError);
  // Setting the body that is already there succeeds and changes nothing.
  EXPECT_FALSE(
      document->SetBody(CefRefPtr<Element>(document->Body())).IsError());
  CefRefPtr<Element> body = Make(*document, "body");
  ASSERT_FALSE(document->SetBody(body).IsError());
  EXPECT_EQ(document->Body(), body.get());
  // The new body takes the place of the old one, whose paragraph goes with it. The head is left
  // alone.
  EXPECT_EQ(Inner(*document->DocumentElement()), "<head></head><body></body>");
  // With no body, the new one is appended to the html element.
  Remove(*body);
  CefRefPtr<Element> frameset = Make(*document, "frameset");
  ASSERT_FALSE(document->SetBody(frameset).IsError());
  EXPECT_EQ(document->DocumentElement()->last_child(), frameset.get());
  CefRefPtr<Document> empty = Document::Create();
  // The element is acceptable, but an empty document has no document element to put it in, so the
  // call fails.
  EXPECT_EQ(empty->SetBody(Make(*empty, "body")).name(),
            Name::kHierarchyRequestError);
}

TEST(DomDocumentTest, TitleIsTheFirstTitleElementsTextCollapsed) {
  CefRefPtr<Document> document = ParseDocument(
      "<title>\n  Two\t words   here </title><body><title>late</title>");
  // Whitespace at both ends is dropped, and each inner run, such as the tab with spaces around it,
  // becomes a single space. The second title, in the body, is ignored.
  EXPECT_EQ(Utf8(document->Title()), "Two words here");
  // Only Text children count.
  Insert(*Make(*document, "b"), *document->TitleElement(), nullptr);
  // This text goes inside the b element, so it is a grandchild of the title and does not show up
  // in it.
  Insert(*document->CreateTextNode(u"x"),
         *document->TitleElement()->last_child(), nullptr);
  EXPECT_EQ(Utf8(document->Title()), "Two words here");
  // The setter replaces all of the title's children, including the b element added above. The new
  // value is kept as text, so its markup characters come out escaped.
  document->SetTitle(u"New & <b>");
  EXPECT_EQ(Outer(*document->TitleElement()),
            "<title>New &amp; &lt;b&gt;</title>");
  // None yet: one is made in head.
  CefRefPtr<Document> untitled = ParseDocument("<p>x");
  EXPECT_EQ(Utf8(untitled->Title()), "");
  untitled->SetTitle(u"made");
  // The p in the body is untouched, and the missing title element is created in the head the
  // parser had supplied.
  EXPECT_EQ(Inner(*untitled->Head()), "<title>made</title>");
  // No head and no title: nothing to do.
  CefRefPtr<Document> headless = Document::Create();
  Append(Make(*headless, "html"), *headless).IsError();
  headless->SetTitle(u"nowhere");
  EXPECT_EQ(Inner(*headless), "<html></html>");
  // An SVG document's title is its root's title child.
  CefRefPtr<Document> svg = Document::Create(Document::Kind::kXml);
  CefRefPtr<Element> root =
      svg->CreateElementNs(u"http://www.w3.org/2000/svg", u"svg").TakeValue();
  Append(root, *svg).IsError();
  // The root has no title yet, so one is made as its child. The surrounding spaces are dropped
  // when the title is read.
  svg->SetTitle(u" pic ");
  EXPECT_EQ(Utf8(svg->Title()), "pic");
  // The new title must be in the SVG namespace. An HTML title under an svg root would not count as
  // the document's title.
  EXPECT_EQ(root->first_child()->IsElement() &&
                static_cast<Element*>(root->first_child())->namespace_uri() ==
                    Names().svg_namespace,
            true);
}

TEST(DomDocumentTest, BaseUrlIsTheFirstBaseWithAnHref) {
  CefRefPtr<Document> document =
      ParseDocument("<base target=x><base href=/dir/><base href=other/>");
  // The URL is set after parsing, so the base is worked out from the URL the document has now. The
  // first base has no href and is passed over, the second gives /dir/ on the same host, and the
  // third is never used.
  document->set_url(u"http://example.com/a/b.html");
  EXPECT_EQ(Utf8(document->BaseUrl()), "http://example.com/dir/");
  CefRefPtr<Document> plain = ParseDocument("<p>");
  plain->set_url(u"http://example.com/a/b.html");
  // With no base element the document's own URL is the base, file name included.
  EXPECT_EQ(Utf8(plain->BaseUrl()), "http://example.com/a/b.html");
}

TEST(DomDocumentTest, Factories) {
  CefRefPtr<Document> document = Document::Create();
  // CDATA sections exist only in XML documents, so the HTML document refuses to make one.
  EXPECT_EQ(document->CreateCdataSection(u"x").error().name(),
            Name::kNotSupportedError);
  CefRefPtr<Document> xml = Document::Create(Document::Kind::kXml);
  EXPECT_FALSE(xml->CreateCdataSection(u"x").IsError());
  // The data holds the sequence that closes a CDATA section, so it could not be written out and
  // read back as one section.
  EXPECT_EQ(xml->CreateCdataSection(u"a]]>b").error().name(),
            Name::kInvalidCharacterError);
  EXPECT_EQ(Utf8(xml->CreateCdataSection(u"x").value()->NodeName()),
            "#cdata-section");
  DomResult<CefRefPtr<ProcessingInstruction>> pi =
      document->CreateProcessingInstruction(u"xml-stylesheet", u"href=a");
  ASSERT_FALSE(pi.IsError());
  EXPECT_EQ(Utf8(pi.value()->NodeName()), "xml-stylesheet");
  // The HTML form of a processing instruction ends in a bare angle bracket, without the question
  // mark used in XML.
  EXPECT_EQ(Outer(*pi.value()), "<?xml-stylesheet href=a>");
  EXPECT_EQ(document->CreateProcessingInstruction(u"1x", u"").error().name(),
            Name::kInvalidCharacterError);
  // The data would end the instruction early, so it is refused, just as the name 1x above is
  // refused for starting with a digit.
  EXPECT_EQ(document->CreateProcessingInstruction(u"x", u"?>").error().name(),
            Name::kInvalidCharacterError);
  // An HTML document lowers the name of an attribute it makes, so ABC is stored as abc.
  EXPECT_EQ(
      Utf8(document->CreateAttribute(u"ABC").value()->local_name().view()),
      "abc");
  EXPECT_EQ(document->CreateAttribute(u"a b").error().name(),
            Name::kInvalidCharacterError);
  EXPECT_EQ(Utf8(document->CreateComment(u"c")->NodeName()), "#comment");
  EXPECT_EQ(Utf8(document->CreateTextNode(u"t")->NodeName()), "#text");
  EXPECT_EQ(Utf8(document->CreateDocumentFragment()->NodeName()),
            "#document-fragment");
  EXPECT_EQ(Utf8(document->NodeName()), "#document");
  EXPECT_EQ(Utf8(document->content_type()), "text/html");
  EXPECT_EQ(Utf8(xml->content_type()), "application/xml");
  // Each document has its own serial, which tells two of them apart whatever they contain.
  EXPECT_NE(document->serial(), xml->serial());
}

TEST(DomDocumentTest, Implementation) {
  CefRefPtr<Document> document = Document::Create();
  CefRefPtr<DomImplementation> implementation = document->Implementation();
  // The implementation object is made once for a document, and the same one is returned while a
  // reference is held.
  EXPECT_EQ(implementation, document->Implementation());
  CefRefPtr<Document> html = implementation->CreateHtmlDocument(u"T");
  EXPECT_EQ(Inner(*html),
            "<!DOCTYPE html><html><head><title>T</title></head><body></body>"
            "</html>");
  EXPECT_TRUE(html->IsHtmlDocument());
  // Passing no title leaves the title element out of the head altogether.
  EXPECT_EQ(Inner(*implementation->CreateHtmlDocument(std::nullopt)),
            "<!DOCTYPE html><html><head></head><body></body></html>");
  DomResult<CefRefPtr<DocumentType>> doctype =
      implementation->CreateDocumentType(u"svg:svg", u"pub", u"sys");
  ASSERT_FALSE(doctype.IsError());
  // A closing angle bracket would end the doctype early, so the name is refused. The prefixed name
  // above is accepted.
  EXPECT_EQ(implementation->CreateDocumentType(u"a>b", u"", u"").error().name(),
            Name::kInvalidCharacterError);
  DomResult<CefRefPtr<Document>> svg = implementation->CreateDocument(
      u"http://www.w3.org/2000/svg", u"svg", doctype.value().get());
  ASSERT_FALSE(svg.IsError());
  EXPECT_FALSE(svg.value()->IsHtmlDocument());
  EXPECT_EQ(Utf8(svg.value()->content_type()), "image/svg+xml");
  // The given doctype object itself goes into the new document, not a copy. The SVG namespace is
  // also what selects the content type checked above.
  EXPECT_EQ(svg.value()->Doctype(), doctype.value().get());
  // The tag name keeps its case because this is not an HTML document; there it would read in
  // capitals, like BODY.
  EXPECT_EQ(Utf8(svg.value()->DocumentElement()->TagName()), "svg");
  // A prefix needs a namespace, and the empty string counts as none.
  EXPECT_EQ(implementation->CreateDocument(u"", u"a:b", nullptr).error().name(),
            Name::kNamespaceError);
  DomResult<CefRefPtr<Document>> empty =
      implementation->CreateDocument(u"", u"", nullptr);
  ASSERT_FALSE(empty.IsError());
  // An empty name asks for no document element, and no doctype was passed, so the document is made
  // with nothing in it.
  EXPECT_FALSE(empty.value()->HasChildren());
}

TEST(DomDocumentTest, TemplateContentsOwnerIsOneDocumentOfItsOwn) {
  CefRefPtr<Document> document = Document::Create();
  Document& owner = document->TemplateContentsOwner();
  EXPECT_NE(&owner, document.get());
  EXPECT_EQ(&owner, &document->TemplateContentsOwner());
  // The owner answers with itself, so templates nested inside template contents share one document
  // and no endless chain of owners is built.
  EXPECT_EQ(&owner.TemplateContentsOwner(), &owner);
  EXPECT_TRUE(owner.IsHtmlDocument());
}

}  // namespace
}  // namespace velto::renderer::dom::test
