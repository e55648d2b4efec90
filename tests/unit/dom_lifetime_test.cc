// Who keeps whom: a parent its children, a node its document, the side
// objects their node; a document drops its tree when the references from
// outside end, so nothing leaks in a cycle. Counted in live nodes.
#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/child_node_list.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_observer.h"
#include "platform/renderer/dom/dom_string_map.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/named_node_map.h"
#include "platform/renderer/dom/node_clone.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

class DomLifetimeTest : public testing::Test {
 protected:
  void SetUp() override { baseline_ = Node::LiveCount(); }
  void TearDown() override { EXPECT_EQ(Live(), 0u) << "nodes leaked"; }

  size_t Live() const { return Node::LiveCount() - baseline_; }

  static constexpr const char* kPage =
      "<!DOCTYPE html><head><title>t</title></head><body>"
      "<div id=a class=c data-x=1><p>one</p><p id=b>two</p></div>"
      "<!--end-->";
  // A template's contents live in a document of their own.
  static constexpr const char* kTemplatePage =
      "<body><div>x</div><template><i>in</i></template>";

 private:
  size_t baseline_ = 0;
};

TEST_F(DomLifetimeTest, ADocumentGoesWithItsLastReference) {
  CefRefPtr<Document> document = ParseDocument(kTemplatePage);
  EXPECT_GT(Live(), 10u);
  EXPECT_EQ(document->node_references() + 1 +
                document->TemplateContentsOwner().node_references() + 1,
            Live());
  document = nullptr;
}

TEST_F(DomLifetimeTest, ADetachedNodeKeepsItsDocument) {
  CefRefPtr<Document> document = ParseDocument(kPage);
  CefRefPtr<Element> lone = Make(*document, "span");
  Insert(*document->CreateTextNode(u"x"), *lone, nullptr);
  Document* raw = document.get();
  document = nullptr;
  // The tree went; the detached span, its text and the document stay.
  EXPECT_EQ(Live(), 3u);
  EXPECT_EQ(&lone->document(), raw);
  EXPECT_EQ(raw->node_references(), 2u);
  EXPECT_FALSE(raw->HasChildren());
  // It still makes nodes.
  Insert(*raw->CreateTextNode(u"y"), *lone, nullptr);
  EXPECT_EQ(Inner(*lone), "xy");
  lone = nullptr;
}

TEST_F(DomLifetimeTest, AHeldNodeOfTheTreeSurvivesDetachedWithItsSubtree) {
  CefRefPtr<Document> document = ParseDocument(kPage);
  CefRefPtr<Element> div = document->GetElementById(u"a");
  ASSERT_TRUE(div);
  Document* raw = document.get();
  document = nullptr;
  EXPECT_EQ(div->parent(), nullptr);
  EXPECT_FALSE(div->IsConnected());
  EXPECT_EQ(Inner(*div), "<p>one</p><p id=\"b\">two</p>");
  // The div, two p, two texts and the document.
  EXPECT_EQ(Live(), 6u);
  EXPECT_EQ(raw->GetElementById(u"b"), nullptr);
  // Taking the document again from a node keeps it; dropping that again
  // has no tree to drop.
  CefRefPtr<Document> again(&div->document());
  again = nullptr;
  EXPECT_EQ(Live(), 6u);
  div = nullptr;
}

TEST_F(DomLifetimeTest, SideObjectsKeepTheirElement) {
  CefRefPtr<Document> document = ParseDocument(kPage);
  CefRefPtr<DomTokenList> class_list =
      document->GetElementById(u"a")->ClassList();
  CefRefPtr<DomStringMap> dataset = document->GetElementById(u"a")->Dataset();
  CefRefPtr<NamedNodeMap> attributes =
      document->GetElementById(u"a")->AttributeMap();
  CefRefPtr<Attr> id = attributes->Item(0);
  CefRefPtr<ChildNodeList> child_nodes = document->Body()->ChildNodes();
  CefRefPtr<HtmlCollection> paragraphs =
      HtmlCollection::ByTagName(*document->GetElementById(u"a"), u"p");
  document = nullptr;
  EXPECT_TRUE(class_list->Contains(u"c"));
  EXPECT_EQ(Utf8(*dataset->Get(u"x")), "1");
  EXPECT_EQ(paragraphs->length(), 2u);
  EXPECT_EQ(&id->owner_element()->document(),
            &class_list->element().document());
  // The tree dropped at the document: the body, held by its list, is out
  // of it with its children.
  EXPECT_EQ(child_nodes->parent().parent(), nullptr);
  EXPECT_FALSE(child_nodes->parent().IsConnected());
  EXPECT_EQ(child_nodes->length(), 2u);
  class_list = nullptr;
  dataset = nullptr;
  attributes = nullptr;
  paragraphs = nullptr;
  EXPECT_GT(Live(), 0u);
  id = nullptr;
  child_nodes = nullptr;
}

TEST_F(DomLifetimeTest, AnAttrAloneKeepsItsDocument) {
  CefRefPtr<Document> document = Document::Create();
  CefRefPtr<Attr> attr = document->CreateAttribute(u"x").TakeValue();
  document = nullptr;
  EXPECT_EQ(Live(), 2u);
  attr = nullptr;
}

TEST_F(DomLifetimeTest, TemplateContentsGoWithTheirTemplate) {
  CefRefPtr<Document> document = ParseDocument(kTemplatePage);
  CefRefPtr<Node> copy = document->Body()->CloneNode(true);
  document = nullptr;
  // The copy holds the clone of the template, whose contents hold the
  // contents owner; all of it goes with the copy.
  EXPECT_GT(Live(), 0u);
  copy = nullptr;
}

TEST_F(DomLifetimeTest, AContentsFragmentHeldAloneKeepsItsOwner) {
  CefRefPtr<DocumentFragment> content;
  {
    CefRefPtr<Document> document = ParseDocument(kTemplatePage);
    auto* template_element =
        static_cast<HtmlTemplateElement*>(document->Body()->last_child());
    ASSERT_TRUE(template_element->content_if_made());
    content = template_element->content_if_made();
  }
  // The fragment, its i and text, and the contents owner.
  EXPECT_EQ(Live(), 4u);
  EXPECT_EQ(content->host(), nullptr);
  EXPECT_EQ(Inner(*content), "<i>in</i>");
  content = nullptr;
}

// Keeps the document from a hook while it drops its tree.
class DocumentKeeper : public DocumentObserver {
 public:
  explicit DocumentKeeper(Document& document) : document_(&document) {
    document.AddObserver(this);
  }
  void RemovingSteps(Node& node, Node* old_parent) override {
    if (!kept_ && old_parent == document_) {
      kept_ = document_;
    }
  }
  void Release() {
    kept_->RemoveObserver(this);
    kept_ = nullptr;
  }
  bool keeps() const { return kept_ != nullptr; }

 private:
  Document* document_;
  CefRefPtr<Document> kept_;
};

TEST_F(DomLifetimeTest, AHookMayTakeTheDocumentAsItDropsItsTree) {
  CefRefPtr<Document> document = ParseDocument(kPage);
  DocumentKeeper keeper(*document);
  document = nullptr;
  ASSERT_TRUE(keeper.keeps());
  // The document stays, with no tree, until the hook's owner lets go.
  EXPECT_EQ(Live(), 1u);
  keeper.Release();
}

TEST_F(DomLifetimeTest, ABuilderStoppedHalfwayLeavesNothing) {
  CefRefPtr<Document> document = Document::Create();
  {
    DocumentTreeBuilder builder(document,
                                "<p>a</p><script>s()</script><p>b</p>");
    ASSERT_TRUE(builder.Continue());
  }
  EXPECT_EQ(Inner(*document->Body()), "<p>a</p><script>s()</script>");
  document = nullptr;
}

TEST_F(DomLifetimeTest, DeepTreesNeedNoDeepStack) {
  constexpr int kDepth = 100000;
  CefRefPtr<Document> document = Document::Create();
  CefRefPtr<Element> root = Make(*document, "div");
  Node* deepest = root.get();
  for (int i = 0; i < kDepth; ++i) {
    CefRefPtr<Element> child = Make(*document, "div");
    Insert(*child, *deepest, nullptr);
    deepest = child.get();
  }
  Insert(*document->CreateTextNode(u"x"), *deepest, nullptr);
  EXPECT_EQ(Utf8(*root->TextContent()), "x");
  EXPECT_EQ(SerializeNode(*root).size(), (kDepth + 1) * 11u + 1u);
  CefRefPtr<Node> copy = Clone(*root, nullptr, true);
  EXPECT_TRUE(copy->IsEqualNode(root.get()));
  Append(root, *document).IsError();
  document = nullptr;
  copy = nullptr;
  root = nullptr;
}

}  // namespace
}  // namespace velto::renderer::dom::test
