// The tree algorithms: their error table, what they do to the tree, and
// the hooks they run, in order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_observer.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_implementation.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/node_operations.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

using testing::ElementsAre;
using Name = DomExceptionName;

// Reduces a result to its error so that the table can compare names. Success becomes a default
// DomException, whose name is kNone.
DomException StatusOf(const DomResult<CefRefPtr<Node>>& result) {
  return result.IsError() ? result.error() : DomException();
}

// A document with a doctype, html, head and body holding a div and a text,
// and nodes outside it to move about.
class DomTreeMutationTest : public testing::Test {
 protected:
  // The initializers rely on the declaration order of the fields: document_ must exist before the
  // nodes are looked up in it. text_ is the "t" after the div, and lone_ belongs to the document
  // but has no parent.
  DomTreeMutationTest()
      : document_(ParseDocument("<!DOCTYPE html><body><div id=a></div>t")),
        div_(document_->GetElementById(u"a")),
        text_(document_->Body()->last_child()),
        lone_(Make(*document_, "p")) {}

  CefRefPtr<Document> document_;
  CefRefPtr<Node> div_;
  CefRefPtr<Node> text_;
  CefRefPtr<Element> lone_;
};

// The cases share document_ and bare and run from top to bottom. The refused ones must leave both
// trees as they were, or later cases would test something else. The allowed ones that change bare
// stand near the end, and the one that gives it an element is last.
TEST_F(DomTreeMutationTest, ErrorTable) {
  Document& document = *document_;
  Node& body = *document.Body();
  Node& html = *document.DocumentElement();
  Node& doctype = *document.Doctype();
  // A document with a doctype and a comment but no element.
  CefRefPtr<Document> bare = Document::Create();
  // The doctype is created through document_, so appending it here also moves it to another
  // document.
  Append(document.Implementation()
             ->CreateDocumentType(u"html", u"", u"")
             .TakeValue(),
         *bare)
      .IsError();
  CefRefPtr<Node> bare_comment = bare->CreateComment(u"c");
  Append(bare_comment, *bare).IsError();
  // Builds a new fragment for each case. It belongs to document_, so nodes made by bare are
  // adopted on the way in and again when the fragment is inserted.
  auto fragment_of = [&](const std::vector<CefRefPtr<Node>>& nodes) {
    CefRefPtr<DocumentFragment> fragment = document.CreateDocumentFragment();
    for (const CefRefPtr<Node>& node : nodes) {
      Append(node, *fragment).IsError();
    }
    return fragment;
  };
  CefRefPtr<HtmlTemplateElement> template_element =
      HtmlTemplateElement::Create(document);
  // The call is wrapped in a function so that it happens in the loop below, in table order, and
  // not while the table is being built.
  struct Case {
    const char* what;
    std::function<DomException()> run;
    Name expected;
  };
  const Case cases[] = {
      {"into a text node",
       [&] { return StatusOf(PreInsert(lone_, *text_, nullptr)); },
       Name::kHierarchyRequestError},
      {"an ancestor into its descendant",
       [&] { return StatusOf(PreInsert(&html, body, nullptr)); },
       Name::kHierarchyRequestError},
      {"a node into itself",
       [&] { return StatusOf(PreInsert(div_, *div_, nullptr)); },
       Name::kHierarchyRequestError},
      {"a template into its own contents",
       [&] {
         // The contents hang off the template as a separate fragment and are not among its
         // children. Walking up parents from there does not reach the template, so the check has
         // to step from the fragment to its host to find the cycle.
         return StatusOf(
             PreInsert(template_element, template_element->Content(), nullptr));
       },
       Name::kHierarchyRequestError},
      {"before a node of another parent",
       [&] { return StatusOf(PreInsert(lone_, body, &html)); },
       Name::kNotFoundError},
      {"a document", [&] { return StatusOf(PreInsert(bare, body, nullptr)); },
       Name::kHierarchyRequestError},
      {"an attribute",
       [&] {
         // An Attr is a Node by type, but it is not a kind of node that can be a child.
         return StatusOf(PreInsert(document.CreateAttribute(u"x").TakeValue(),
                                   body, nullptr));
       },
       Name::kHierarchyRequestError},
      {"text into a document",
       [&] {
         return StatusOf(
             PreInsert(document.CreateTextNode(u"x"), *bare, nullptr));
       },
       Name::kHierarchyRequestError},
      {"a doctype into an element",
       [&] {
         // A doctype may stand only directly under a document, and the parent here is the body.
         return StatusOf(PreInsert(
             DocumentType::Create(document, u"html", u"", u""), body, nullptr));
       },
       Name::kHierarchyRequestError},
      {"a second document element",
       [&] { return StatusOf(PreInsert(lone_, document, nullptr)); },
       Name::kHierarchyRequestError},
      {"an element before the doctype",
       [&] {
         // bare has no element yet, so one would be welcome. It is refused for its place alone,
         // because the doctype would end up after it.
         return StatusOf(
             PreInsert(Make(*bare, "html"), *bare, bare->first_child()));
       },
       Name::kHierarchyRequestError},
      {"a second doctype",
       [&] {
         return StatusOf(
             PreInsert(DocumentType::Create(document, u"x", u"", u""), document,
                       nullptr));
       },
       Name::kHierarchyRequestError},
      {"a doctype after the element",
       [&] {
         // This document has an element but no doctype, so the order of the two is the only rule
         // that can refuse the call.
         CefRefPtr<Document> empty = Document::Create();
         Append(Make(*empty, "html"), *empty).IsError();
         return StatusOf(PreInsert(
             DocumentType::Create(*empty, u"html", u"", u""), *empty, nullptr));
       },
       Name::kHierarchyRequestError},
      {"a fragment of two elements into a document",
       [&] {
         // A fragment is judged by its children. bare has room for one element, but not for two.
         return StatusOf(
             PreInsert(fragment_of({Make(*bare, "a"), Make(*bare, "b")}), *bare,
                       nullptr));
       },
       Name::kHierarchyRequestError},
      {"a fragment with text into a document",
       [&] {
         return StatusOf(PreInsert(fragment_of({bare->CreateTextNode(u"x")}),
                                   *bare, nullptr));
       },
       Name::kHierarchyRequestError},
      {"a fragment's element into a document that has one",
       [&] {
         // A single element is fine in itself. It is refused because document_ already has its
         // html element.
         return StatusOf(
             PreInsert(fragment_of({Make(document, "a")}), document, nullptr));
       },
       Name::kHierarchyRequestError},
      {"a fragment's element before the doctype",
       [&] {
         // The rule about elements before the doctype, this time reached through a fragment.
         return StatusOf(PreInsert(fragment_of({Make(*bare, "a")}), *bare,
                                   bare->first_child()));
       },
       Name::kHierarchyRequestError},
      {"replacing a node of another parent",
       [&] { return StatusOf(Replace(html, lone_, body)); },
       Name::kNotFoundError},
      {"replacing with a doctype in an element",
       [&] {
         // Replace takes the child that goes, the node that comes and the parent, in that order.
         return StatusOf(Replace(
             *div_, DocumentType::Create(document, u"x", u"", u""), body));
       },
       Name::kHierarchyRequestError},
      {"replacing the doctype with a second element",
       [&] { return StatusOf(Replace(doctype, lone_, document)); },
       Name::kHierarchyRequestError},
      {"replacing with a doctype where there is one",
       [&] {
         // The html element would go but the doctype would stay, so the document would end up with
         // two doctypes.
         return StatusOf(Replace(
             html, DocumentType::Create(document, u"x", u"", u""), document));
       },
       Name::kHierarchyRequestError},
      {"removing a node of another parent",
       [&] { return StatusOf(PreRemove(*div_, html)); }, Name::kNotFoundError},
      // The allowed neighbours of those.
      {"the document element replaced by another element",
       [&] {
         // The element being replaced does not count as the document's existing one, so the swap
         // is allowed where an insertion would be refused.
         CefRefPtr<Document> other = ParseDocument("<p>");
         return StatusOf(
             Replace(*other->DocumentElement(), Make(*other, "html"), *other));
       },
       Name::kNone},
      {"a comment into a document",
       [&] {
         return StatusOf(PreInsert(bare->CreateComment(u"x"), *bare, nullptr));
       },
       Name::kNone},
      {"a doctype in place of the comment before the element",
       [&] {
         // The comment stands before the element, so a doctype in its place keeps the right order.
         // Appending that doctype instead would put it after html and fail.
         CefRefPtr<Document> other = Document::Create();
         CefRefPtr<Node> comment = other->CreateComment(u"c");
         Append(comment, *other).IsError();
         Append(Make(*other, "html"), *other).IsError();
         return StatusOf(
             Replace(*comment, DocumentType::Create(*other, u"html", u"", u""),
                     *other));
       },
       Name::kNone},
      {"an element into a document with a doctype only",
       [&] { return StatusOf(PreInsert(Make(*bare, "html"), *bare, nullptr)); },
       Name::kNone},
  };
  for (const Case& c : cases) {
    // The call is made once and its error kept, because the allowed cases change their trees and
    // could not be repeated for the message.
    DomException error = c.run();
    EXPECT_EQ(error.name(), c.expected) << c.what << ": " << error.message();
  }
  // Nothing a failed call was given moved.
  EXPECT_EQ(lone_->parent(), nullptr);
  EXPECT_EQ(Inner(body), "<div id=\"a\"></div>t");
  EXPECT_EQ(DomExceptionLegacyCode(Name::kHierarchyRequestError), 3);
  EXPECT_EQ(DomExceptionLegacyCode(Name::kNotFoundError), 8);
  EXPECT_STREQ(DomExceptionNameText(Name::kNotFoundError), "NotFoundError");
}

// When a node is inserted before itself, its next sibling has to take over as the reference.
// Otherwise the reference would be gone once the node is taken out: here the div goes back in
// before "t".
TEST_F(DomTreeMutationTest, InsertBeforeItselfLeavesTheNodeInPlace) {
  Node& body = *document_->Body();
  ASSERT_FALSE(body.InsertBefore(div_, div_.get()).IsError());
  EXPECT_EQ(Inner(body), "<div id=\"a\"></div>t");
  // Moving a node within its parent: removed first, then inserted.
  ASSERT_FALSE(body.InsertBefore(text_, div_.get()).IsError());
  EXPECT_EQ(Inner(body), "t<div id=\"a\"></div>");
  // Still two children: the text was moved, not copied.
  EXPECT_EQ(body.child_count(), 2u);
}

// Strings in a node list become Text nodes, so "x" serializes as plain text beside the paragraph
// and the comment.
TEST_F(DomTreeMutationTest, FragmentGivesUpItsChildren) {
  CefRefPtr<DocumentFragment> fragment = document_->CreateDocumentFragment();
  ASSERT_FALSE(
      AppendNodes(*fragment, {u"x", lone_,
                              CefRefPtr<Node>(document_->CreateComment(u"c"))})
          .IsError());
  ASSERT_FALSE(div_->AppendChild(fragment).IsError());
  // The fragment itself does not enter the tree. Its children move to the div and it is left
  // empty, though still usable.
  EXPECT_FALSE(fragment->HasChildren());
  EXPECT_EQ(Inner(*div_), "x<p></p><!--c-->");
}

TEST_F(DomTreeMutationTest, ChildNodeAndParentNodeMethods) {
  Node& body = *document_->Body();
  CefRefPtr<Element> b = Make(*document_, "b");
  // The listed nodes go in as one group and keep their order, so "1" comes before b rather than
  // each being pushed to the front in turn.
  ASSERT_FALSE(PrependNodes(*div_, {u"1", b}).IsError());
  ASSERT_FALSE(AppendNodes(*div_, {u"2"}).IsError());
  EXPECT_EQ(Inner(*div_), "1<b></b>2");
  // before()/after() with the node's own neighbours in the list: they
  // move, around a sibling that stays.
  ASSERT_FALSE(
      InsertNodesBefore(*b, {u"x", CefRefPtr<Node>(div_->first_child())})
          .IsError());
  // The text "1" was b's previous sibling but is also in the list, so it cannot mark the place.
  // Nothing else stands before b, so "x" and "1" go to the start of the div.
  EXPECT_EQ(Inner(*div_), "x1<b></b>2");
  ASSERT_FALSE(InsertNodesAfter(*b, {CefRefPtr<Node>(div_->last_child()), u"y"})
                   .IsError());
  // The mirror case: "2" followed b and is in the list, so no sibling is left to insert before and
  // the group goes to the end.
  EXPECT_EQ(Inner(*div_), "x1<b></b>2y");
  ASSERT_FALSE(ReplaceWithNodes(*b, {u"r", lone_}).IsError());
  EXPECT_EQ(Inner(*div_), "x1r<p></p>2y");
  EXPECT_EQ(b->parent(), nullptr);
  // replaceWith() with the node itself keeps it.
  ASSERT_FALSE(ReplaceWithNodes(*lone_, {lone_, u"!"}).IsError());
  // lone_ leaves the div along with the list that replaces it, so by then there is no child to
  // replace. The group goes in before "2", the nearest following sibling that is not in the list.
  EXPECT_EQ(Inner(*div_), "x1r<p></p>!2y");
  ASSERT_FALSE(ReplaceChildren(*div_, {u"only"}).IsError());
  EXPECT_EQ(Inner(*div_), "only");
  // Validity is checked before anything goes: nothing is replaced.
  EXPECT_EQ(ReplaceChildren(*div_, {CefRefPtr<Node>(&body)}).name(),
            Name::kHierarchyRequestError);
  EXPECT_EQ(Inner(*div_), "only");
  // A document among several nodes fails in the fragment.
  EXPECT_EQ(
      AppendNodes(*div_, {u"a", CefRefPtr<Node>(Document::Create())}).name(),
      Name::kHierarchyRequestError);
  RemoveFromParent(*div_);
  // The second call finds no parent and changes nothing.
  RemoveFromParent(*div_);
  EXPECT_EQ(Inner(body), "t");
  // Without a parent, before/after/replaceWith do nothing.
  CefRefPtr<Element> orphan = Make(*document_, "i");
  EXPECT_FALSE(InsertNodesBefore(*orphan, {u"z"}).IsError());
  EXPECT_FALSE(ReplaceWithNodes(*orphan, {u"z"}).IsError());
  EXPECT_FALSE(orphan->HasChildren());
}

TEST_F(DomTreeMutationTest, TreeQueries) {
  Node& body = *document_->Body();
  Node& html = *document_->DocumentElement();
  EXPECT_TRUE(html.IsInclusiveAncestorOf(*div_));
  // Inclusive means that a node counts as its own ancestor. The insertion checks above rest on the
  // same idea when they refuse a node as its own child.
  EXPECT_TRUE(div_->IsInclusiveAncestorOf(*div_));
  EXPECT_FALSE(div_->IsInclusiveAncestorOf(html));
  EXPECT_EQ(&div_->Root(), document_.get());
  // A node outside any tree is its own root, and it is not connected although it belongs to the
  // document.
  EXPECT_EQ(&lone_->Root(), lone_.get());
  EXPECT_TRUE(div_->IsConnected());
  EXPECT_FALSE(lone_->IsConnected());
  // Index counts children of every kind from 0: the div is 0 and the text is 1. The element
  // queries below skip the text, so the div is both first and last and has no next element.
  EXPECT_EQ(text_->Index(), 1u);
  EXPECT_EQ(body.FirstElementChild(), div_.get());
  EXPECT_EQ(body.LastElementChild(), div_.get());
  EXPECT_EQ(body.ChildElementCount(), 1u);
  EXPECT_EQ(div_->NextElementSibling(), nullptr);
  EXPECT_EQ(document_->Head()->NextElementSibling(), &body);
  EXPECT_EQ(text_->ParentElement(), &body);
  // The parent of html is the document, which is a node but not an element.
  EXPECT_EQ(html.ParentElement(), nullptr);
}

// The result describes where the argument lies as seen from the node the method is called on, so
// swapping the two swaps the directions.
TEST_F(DomTreeMutationTest, CompareDocumentPosition) {
  Node& html = *document_->DocumentElement();
  Node& head = *document_->Head();
  CefRefPtr<Attr> id =
      static_cast<Element*>(div_.get())->GetAttributeNode(u"id");
  // class is set after id came from the markup, so id stands first in the attribute list. The two
  // cases that compare attributes depend on that order.
  ASSERT_FALSE(static_cast<Element*>(div_.get())
                   ->SetAttribute(u"class", u"c")
                   .IsError());
  CefRefPtr<Attr> class_attr =
      static_cast<Element*>(div_.get())->GetAttributeNode(u"class");
  // The nodes are held by reference. The fixture and the two Attr pointers above keep them alive
  // while the table is used.
  struct Case {
    const char* what;
    const Node& from;
    const Node& to;
    uint16_t expected;
  };
  // Containment comes with a direction: an ancestor also precedes and a descendant also follows.
  // Attributes are placed as if inside their element, but two on the same element have no tree
  // order, so their answer also carries the implementation-specific bit. Against any other node,
  // an attribute stands where its element stands.
  const Case cases[] = {
      {"itself", *div_, *div_, 0},
      {"an ancestor", *div_, html,
       Node::kDocumentPositionContains | Node::kDocumentPositionPreceding},
      {"a descendant", html, *div_,
       Node::kDocumentPositionContainedBy | Node::kDocumentPositionFollowing},
      {"a following node", head, *text_, Node::kDocumentPositionFollowing},
      {"a preceding node", *text_, head, Node::kDocumentPositionPreceding},
      {"its element from an attribute", *id, *div_,
       Node::kDocumentPositionContains | Node::kDocumentPositionPreceding},
      {"an attribute from its element", *div_, *id,
       Node::kDocumentPositionContainedBy | Node::kDocumentPositionFollowing},
      {"a later attribute of the same element", *id, *class_attr,
       Node::kDocumentPositionImplementationSpecific |
           Node::kDocumentPositionFollowing},
      {"an earlier attribute of the same element", *class_attr, *id,
       Node::kDocumentPositionImplementationSpecific |
           Node::kDocumentPositionPreceding},
      {"an attribute's element's following node", *id, *text_,
       Node::kDocumentPositionFollowing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.CompareDocumentPosition(c.to), c.expected) << c.what;
  }
  // Disconnected: the same answer each way round, opposite directions.
  uint16_t there = div_->CompareDocumentPosition(*lone_);
  uint16_t back = lone_->CompareDocumentPosition(*div_);
  // The direction between unrelated nodes is arbitrary, so these two bits are checked by mask and
  // the direction is compared separately below.
  const uint16_t disconnected = Node::kDocumentPositionDisconnected |
                                Node::kDocumentPositionImplementationSpecific;
  EXPECT_EQ(there & disconnected, disconnected);
  EXPECT_EQ(back & disconnected, disconnected);
  EXPECT_NE(there & Node::kDocumentPositionFollowing,
            back & Node::kDocumentPositionFollowing);
  // Asking again must give the same answer, so the arbitrary order has to rest on something that
  // stays fixed while both nodes live.
  EXPECT_EQ(there, div_->CompareDocumentPosition(*lone_));
}

TEST_F(DomTreeMutationTest, IsEqualNodeComparesWholeSubtrees) {
  // The svg part brings in elements of another namespace, so the whole-document comparison below
  // covers those too.
  CefRefPtr<Document> a =
      ParseDocument("<div x=1 y=2><p>t<!--c--></p><svg><g/></svg></div>");
  // Each side is parsed into its own document, so equality cannot depend on which document owns
  // the nodes.
  auto equal = [](const char* left, const char* right) {
    CefRefPtr<Document> one = ParseDocument(left);
    CefRefPtr<Document> two = ParseDocument(right);
    return one->Body()->IsEqualNode(two->Body());
  };
  // Attributes are compared as a set: x and y may come in either order. Children, by contrast,
  // must match in order.
  EXPECT_TRUE(equal("<div x=1 y=2><p>t<!--c--></p></div>",
                    "<div y=2 x=1><p>t<!--c--></p></div>"));
  EXPECT_FALSE(equal("<div x=1></div>", "<div x=2></div>"));
  // Every attribute on the left is found on the right, so comparing one way is not enough. The
  // counts must match as well.
  EXPECT_FALSE(equal("<div x=1></div>", "<div x=1 y></div>"));
  EXPECT_FALSE(equal("<p>t</p>", "<p>u</p>"));
  // Both hold the data "t", but one is a Text and the other a Comment, so the kind of node has to
  // be compared too.
  EXPECT_FALSE(equal("<p>t</p>", "<p><!--t--></p>"));
  EXPECT_FALSE(equal("<p>t</p><i></i>", "<p>t</p>"));
  EXPECT_FALSE(equal("<p><b></b></p>", "<p><i></i></p>"));
  // Both sides give p and then b when walked in tree order. Only the nesting differs, which a flat
  // walk over the nodes would miss.
  EXPECT_FALSE(equal("<p></p><b></b>", "<p><b></b></p>"));
  CefRefPtr<Document> b =
      ParseDocument("<div x=1 y=2><p>t<!--c--></p><svg><g/></svg></div>");
  EXPECT_TRUE(a->IsEqualNode(b.get()));
  EXPECT_FALSE(a->IsEqualNode(nullptr));
  CefRefPtr<Node> copy = a->CloneNode(true);
  EXPECT_TRUE(a->IsEqualNode(copy.get()));
}

TEST_F(DomTreeMutationTest, CharacterDataMethodsCountUtf16Units) {
  // U+1F600 is two units.
  CefRefPtr<Text> text = document_->CreateTextNode(u"a\U0001F600b");
  // The units are a at 0, the surrogate pair at 1 and 2, and b at 3.
  EXPECT_EQ(text->length(), 4u);
  EXPECT_EQ(Utf8(text->SubstringData(1, 2).value()), "\U0001F600");
  // Offsets may split a pair: the low half and what follows.
  EXPECT_EQ(text->SubstringData(2, 100).value(),
            (std::u16string{char16_t{0xDE00}, u'b'}));
  // An offset equal to the length is allowed and gives an empty string, and a count that runs past
  // the end is cut to what is there. An offset beyond the length is an error even when the count
  // is 0, as the next line shows.
  EXPECT_EQ(Utf8(text->SubstringData(4, 1).value()), "");
  EXPECT_EQ(text->SubstringData(5, 0).error().name(), Name::kIndexSizeError);
  // Step by step: "!" goes in at the end, the leading a goes away, and then the two units of the
  // emoji, now at 0 and 1, become "<>". That leaves "<>b!".
  EXPECT_FALSE(text->InsertData(4, u"!").IsError());
  EXPECT_FALSE(text->DeleteData(0, 1).IsError());
  EXPECT_FALSE(text->ReplaceData(0, 2, u"<>").IsError());
  EXPECT_EQ(Utf8(text->data()), "<>b!");
  // The length is 4 again, so 4 would still be accepted and 5 is the first offset out of range.
  EXPECT_EQ(text->InsertData(5, u"x").name(), Name::kIndexSizeError);
  EXPECT_EQ(text->DeleteData(9, 0).legacy_code(), 1);
  text->AppendData(u"z");
  EXPECT_EQ(Utf8(text->data()), "<>b!z");
}

// Splitting keeps the head in the original node and puts the tail right after it. Normalizing is
// the way back: it joins neighbouring Text nodes into the first one and drops empty ones.
TEST_F(DomTreeMutationTest, SplitTextNormalizeAndWholeText) {
  auto* text = static_cast<Text*>(text_.get());
  text->SetData(u"hello");
  DomResult<CefRefPtr<Text>> tail = text->SplitText(2);
  ASSERT_FALSE(tail.IsError());
  EXPECT_EQ(Utf8(text->data()), "he");
  EXPECT_EQ(Utf8(tail.value()->data()), "llo");
  EXPECT_EQ(tail.value()->previous_sibling(), text);
  // WholeText joins the data of adjacent Text nodes without changing the tree, so it still reads
  // as one word after the split.
  EXPECT_EQ(Utf8(text->WholeText()), "hello");
  // The node now holds just "he", so 3 is past its end although the whole text is longer.
  EXPECT_EQ(text->SplitText(3).error().name(), Name::kIndexSizeError);
  Node& body = *document_->Body();
  Insert(*document_->CreateTextNode(u""), body, nullptr);
  Insert(*document_->CreateTextNode(u"!"), body, nullptr);
  Insert(*document_->CreateTextNode(u""), *div_, nullptr);
  // The body holds the div, "he", "llo", an empty text and "!", and the div holds an empty text.
  // The run becomes a single "hello!", and the div must be visited too for its empty text to go.
  body.Normalize();
  EXPECT_EQ(body.child_count(), 2u);
  EXPECT_EQ(Utf8(*body.last_child()->TextContent()), "hello!");
  EXPECT_FALSE(div_->HasChildren());
  // A lone Text splits without a parent.
  CefRefPtr<Text> lone = document_->CreateTextNode(u"ab");
  EXPECT_EQ(Utf8(lone->SplitText(1).value()->data()), "b");
}

TEST_F(DomTreeMutationTest, TextContentAndNodeValue) {
  CefRefPtr<Document> document = ParseDocument("<p>a<b>b<!--c--></b>d</p>");
  Node* p = document->Body()->first_child();
  // The text of all descendants is joined in tree order, and the comment's "c" is left out.
  EXPECT_EQ(Utf8(*p->TextContent()), "abd");
  // A document has no text content at all, which is different from an empty string. An element's
  // node value is missing in the same way.
  EXPECT_FALSE(document->TextContent().has_value());
  EXPECT_FALSE(document->Doctype());
  EXPECT_FALSE(p->NodeValue().has_value());
  // From p this goes to the text "a", on to b, and then to the comment that is b's last child.
  Node* comment = p->first_child()->next_sibling()->last_child();
  EXPECT_EQ(Utf8(*comment->NodeValue()), "c");
  comment->SetNodeValue(u"z");
  EXPECT_EQ(Outer(*p), "<p>a<b>b<!--z--></b>d</p>");
  // The string becomes a single Text node and is not parsed as markup, so the serializer has to
  // escape it.
  p->SetTextContent(u"<x>");
  EXPECT_EQ(Outer(*p), "<p>&lt;x&gt;</p>");
  // An empty string removes the children without leaving an empty Text node behind.
  p->SetTextContent(u"");
  EXPECT_FALSE(p->HasChildren());
  // Setting a document's textContent does nothing.
  document->SetTextContent(u"x");
  EXPECT_TRUE(document->DocumentElement());
}

TEST_F(DomTreeMutationTest, CloneCopiesAttributesAndTemplateContents) {
  CefRefPtr<Document> document = ParseDocument(
      "<div a=1 class='x y'><template><b>t</b></template>text</div>");
  Node* div = document->Body()->first_child();
  CefRefPtr<Node> shallow = div->CloneNode(false);
  EXPECT_EQ(Outer(*shallow), "<div a=\"1\" class=\"x y\"></div>");
  // The clone must answer class queries too, so copying the attribute text alone would not be
  // enough if the class list is kept apart from it.
  EXPECT_TRUE(static_cast<Element*>(shallow.get())->HasClass(u"y"));
  CefRefPtr<Node> deep = div->CloneNode(true);
  EXPECT_EQ(Outer(*deep), Outer(*div));
  auto* copy = static_cast<HtmlTemplateElement*>(deep->first_child());
  auto* original = static_cast<HtmlTemplateElement*>(div->first_child());
  // The contents are not children of the template, so a deep clone has to copy them in a step of
  // its own. Sharing the fragment would let a change in one template show up in the other.
  EXPECT_NE(&copy->Content(), &original->Content());
  // Nodes inside template contents belong to a separate owner document, not to the one the
  // template is in. The copy has to follow that rule as well.
  EXPECT_EQ(&copy->Content().first_child()->document(),
            &document->TemplateContentsOwner());
  EXPECT_FALSE(deep->IsConnected());
  // A shallow template clone has empty contents.
  CefRefPtr<Node> bare_template = original->CloneNode(false);
  EXPECT_FALSE(static_cast<HtmlTemplateElement*>(bare_template.get())
                   ->Content()
                   .HasChildren());
}

TEST_F(DomTreeMutationTest, AdoptMovesTheSubtreeAndItsAttrNodes) {
  CefRefPtr<Document> other = Document::Create();
  CefRefPtr<Element> div = static_cast<Element*>(div_.get());
  // The Attr object is fetched before the move, so the check below shows that this very object
  // changes document and not just one made later.
  CefRefPtr<Attr> id = div->GetAttributeNode(u"id");
  CefRefPtr<HtmlTemplateElement> template_element =
      HtmlTemplateElement::Create(*document_);
  // Gives the template some contents, so that adoption has a second subtree to move, one that is
  // not reachable through child links.
  Insert(*document_->CreateTextNode(u"x"), template_element->Content(),
         nullptr);
  Insert(*template_element, *div, nullptr);
  ASSERT_FALSE(other->AdoptNode(div).IsError());
  EXPECT_EQ(div->parent(), nullptr);
  EXPECT_EQ(&div->document(), other.get());
  EXPECT_EQ(&id->document(), other.get());
  EXPECT_EQ(&template_element->document(), other.get());
  // The contents go to the new document's own owner for template contents, not to the new document
  // itself.
  EXPECT_EQ(&template_element->Content().document(),
            &other->TemplateContentsOwner());
  EXPECT_EQ(&template_element->Content().first_child()->document(),
            &other->TemplateContentsOwner());
  // A document cannot be moved into or copied into another one, so both calls are refused before
  // anything changes.
  EXPECT_EQ(other->AdoptNode(document_).error().name(),
            Name::kNotSupportedError);
  EXPECT_EQ(other->ImportNode(*document_, true).error().name(),
            Name::kNotSupportedError);
  // Importing copies, leaving the original where it was.
  DomResult<CefRefPtr<Node>> imported = other->ImportNode(*text_, false);
  ASSERT_FALSE(imported.IsError());
  EXPECT_EQ(&imported.value()->document(), other.get());
  EXPECT_EQ(text_->parent(), document_->Body());
}

// Every hook, in the order they run.
class HookRecorder : public DocumentObserver {
 public:
  // Registers itself for its whole lifetime and unregisters in the destructor. It keeps a plain
  // reference, so the document has to outlive the recorder.
  explicit HookRecorder(Document& document) : document_(document) {
    document_.AddObserver(this);
  }
  ~HookRecorder() override { document_.RemoveObserver(this); }

  void InsertionSteps(Node& node) override {
    events.push_back("insert " + Describe(node));
  }
  void PostConnectionSteps(Node& node) override {
    events.push_back("connected " + Describe(node));
  }
  // old_parent is given just for the node that was itself removed. Its descendants get null and
  // are written with "-", as in "remove b from -".
  void RemovingSteps(Node& node, Node* old_parent) override {
    events.push_back("remove " + Describe(node) + " from " +
                     (old_parent ? Describe(*old_parent) : "-"));
  }
  void ChildrenChangedSteps(Node& parent) override {
    events.push_back("children " + Describe(parent));
  }
  // Only the counts are recorded, as in "record div +1 -0", so a move of a whole subtree shows as
  // one added node.
  void ChildListChanged(Node& parent,
                        const std::vector<Node*>& added,
                        const std::vector<Node*>& removed,
                        Node* previous_sibling,
                        Node* next_sibling) override {
    events.push_back("record " + Describe(parent) + " +" +
                     std::to_string(added.size()) + " -" +
                     std::to_string(removed.size()));
  }
  // A null old value means the attribute is new, and a null value means it was removed. Both are
  // written as "null".
  void AttributeChangeSteps(Element& element,
                            Atom local_name,
                            const std::u16string* old_value,
                            const std::u16string* value,
                            Atom namespace_uri) override {
    events.push_back("attribute " + Utf8(local_name.view()) + " " +
                     (old_value ? Utf8(*old_value) : "null") + " -> " +
                     (value ? Utf8(*value) : "null"));
  }
  void CharacterDataChanged(CharacterData& node,
                            const std::u16string& old_data) override {
    // The hook runs after the change, so the node already holds the new data and the old text has
    // to come in as an argument.
    events.push_back("data " + Utf8(old_data) + " -> " + Utf8(node.data()));
  }
  void AdoptingSteps(Node& node, Document& old_document) override {
    events.push_back("adopt " + Describe(node));
  }

  // Elements go by local name because NodeName would give HTML elements in upper case. Other nodes
  // use NodeName, such as "#text".
  static std::string Describe(Node& node) {
    if (node.IsElement()) {
      return Utf8(static_cast<Element&>(node).local_name().view());
    }
    return Utf8(node.NodeName());
  }

  std::vector<std::string> events;

 private:
  Document& document_;
};

TEST_F(DomTreeMutationTest, HooksRunInTheStandardsOrder) {
  CefRefPtr<Element> section = Make(*document_, "section");
  // Built before the recorder exists, so filling the section leaves no events in the list.
  Insert(*Make(*document_, "b"), *section, nullptr);
  HookRecorder recorder(*document_);
  ASSERT_FALSE(div_->AppendChild(section).IsError());
  ASSERT_FALSE(section->SetAttribute(u"x", u"1").IsError());
  ASSERT_FALSE(section->SetAttribute(u"x", u"2").IsError());
  section->RemoveAttribute(u"x");
  static_cast<Text*>(text_.get())->AppendData(u"!");
  ASSERT_FALSE(div_->RemoveChild(*section).IsError());
  // Insertion steps run for the whole subtree in tree order. Then come the one record and the
  // children step for the parent, and the connected steps last, when the tree is complete. A data
  // change also counts as a children change of the text's parent, hence "children body". On
  // removal the remove steps come before the record.
  EXPECT_THAT(
      recorder.events,
      ElementsAre("insert section", "insert b", "record div +1 -0",
                  "children div", "connected section", "connected b",
                  "attribute x null -> 1", "attribute x 1 -> 2",
                  "attribute x 2 -> null", "data t -> t!", "children body",
                  "remove section from div", "remove b from -",
                  "record div +0 -1", "children div"));
  EXPECT_FALSE(section->IsConnected());
  // b is still inside the section. It is disconnected because the section is.
  EXPECT_FALSE(section->first_child()->IsConnected());
}

// Appending a node from another document removes it there and adopts it here. The old document's
// observers hear the removal alone, while adoption and insertion go to the new document's
// observers.
TEST_F(DomTreeMutationTest, AdoptionRunsOnTheNewDocumentsObservers) {
  CefRefPtr<Document> other = ParseDocument("<p>x</p>");
  HookRecorder old_recorder(*other);
  HookRecorder recorder(*document_);
  CefRefPtr<Node> p(other->Body()->first_child());
  ASSERT_FALSE(div_->AppendChild(p).IsError());
  EXPECT_THAT(old_recorder.events,
              ElementsAre("remove p from body", "remove #text from -",
                          "record body +0 -1", "children body"));
  EXPECT_THAT(recorder.events,
              ElementsAre("adopt p", "adopt #text", "insert p", "insert #text",
                          "record div +1 -0", "children div", "connected p",
                          "connected #text"));
}

// Takes each inserted node straight out again, as a hook may.
class Remover : public DocumentObserver {
 public:
  void InsertionSteps(Node& node) override {
    // A node that has already lost its parent has nothing to be removed from and is skipped.
    if (node.parent()) {
      Remove(node);
    }
  }
  // Counts calls instead of recording them. The test wants 0, because by then no inserted node is
  // connected any more.
  void PostConnectionSteps(Node& node) override { ++connected; }
  int connected = 0;
};

TEST_F(DomTreeMutationTest, HookThatRemovesTheInsertedNodeIsSafe) {
  Remover remover;
  document_->AddObserver(&remover);
  // Two nodes are used so that the hook takes out the first while the insertion still has the
  // second's hook to run. The insertion cannot rely on the tree staying as it left it.
  CefRefPtr<DocumentFragment> fragment = document_->CreateDocumentFragment();
  Insert(*Make(*document_, "a"), *fragment, nullptr);
  Insert(*Make(*document_, "b"), *fragment, nullptr);
  ASSERT_FALSE(div_->AppendChild(fragment).IsError());
  // The remover lives on the stack and does not unregister itself, so it has to be taken off
  // before it goes out of scope.
  document_->RemoveObserver(&remover);
  EXPECT_FALSE(div_->HasChildren());
  EXPECT_EQ(remover.connected, 0);
}

// Removes itself, and another observer, from within a hook.
class SelfRemover : public DocumentObserver {
 public:
  // Neither the document nor the other observer is owned here, so both must live until the hook
  // has run.
  SelfRemover(Document& document, DocumentObserver* other)
      : document_(document), other_(other) {}
  void InsertionSteps(Node& node) override {
    ++calls;
    // Both removals happen while the document is going through its observers, so that walk has to
    // cope with entries vanishing, the current one and a later one alike.
    document_.RemoveObserver(this);
    document_.RemoveObserver(other_);
  }
  int calls = 0;

 private:
  Document& document_;
  DocumentObserver* other_;
};

TEST_F(DomTreeMutationTest, ObserversMayBeRemovedFromAHook) {
  // Held by pointer so that the test can destroy it early, in the last step. Its constructor has
  // already registered it.
  auto recorder = std::make_unique<HookRecorder>(*document_);
  SelfRemover remover(*document_, recorder.get());
  // The recorder was added first, so it hears the first hook.
  document_->RemoveObserver(recorder.get());
  // The recorder was taken off just above and goes back after the remover. The remover therefore
  // hears the first hook and strikes off the recorder before its turn, which is why the recorder's
  // list stays empty.
  document_->AddObserver(&remover);
  document_->AddObserver(recorder.get());
  ASSERT_FALSE(div_->AppendChild(lone_).IsError());
  // One call, although the same insertion has further steps: an observer that has removed itself
  // hears nothing more.
  EXPECT_EQ(remover.calls, 1);
  EXPECT_TRUE(recorder->events.empty());
  EXPECT_FALSE(document_->has_observers());
  // Its destructor removes it again: harmless.
  recorder.reset();
}

}  // namespace
}  // namespace velto::renderer::dom::test
