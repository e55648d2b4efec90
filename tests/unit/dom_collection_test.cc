// Live collections and node lists: what they hold after mutations, their
// name lookups, and their caches against a walk from scratch.
#include <cstdint>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/renderer/dom/child_node_list.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/node_list.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/static_node_list.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

using testing::ElementsAre;

// Each element's id, or its tag when it has none.
std::vector<std::string> Names(HtmlCollection& collection) {
  // length() is read again on every pass, so the loop follows the collection as it is now. Item(i)
  // is used without a null check because i stays below that length.
  std::vector<std::string> names;
  for (size_t i = 0; i < collection.length(); ++i) {
    Element* element = collection.Item(i);
    const std::u16string* id = element->Id();
    names.push_back(id ? Utf8(*id) : Utf8(element->local_name().view()));
  }
  return names;
}

TEST(DomCollectionTest, ChildrenIsLive) {
  // The text and the comment are there to be skipped, since children holds elements only. The last
  // element has a name but no id, so Names falls back to its tag, i.
  CefRefPtr<Document> document =
      ParseDocument("<body><a id=1></a>t<b id=2></b><!--c--><i name=n></i>");
  Node& body = *document->Body();
  CefRefPtr<HtmlCollection> children = body.Children();
  // While a reference is held, asking again gives the same object and not an equal copy.
  EXPECT_EQ(children, body.Children());
  EXPECT_THAT(Names(*children), ElementsAre("1", "2", "i"));
  // The new p goes in front of 1 and the trailing i is taken out, so 1, 2, i becomes p, 1, 2 in
  // the collection fetched before the change.
  Insert(*Make(*document, "p"), body, body.first_child());
  Remove(*body.last_child());
  EXPECT_THAT(Names(*children), ElementsAre("p", "1", "2"));
  EXPECT_EQ(children->Item(3), nullptr);
  // Item counts from zero: p is 0, element 1 is 1 and element 2 is 2. Index 3 equals the length
  // and gives null.
  EXPECT_EQ(children->NamedItem(u"2"), children->Item(2));
  // An empty name finds nothing, even though the new p has neither an id nor a name.
  EXPECT_EQ(children->NamedItem(u""), nullptr);
}

TEST(DomCollectionTest, NamedItemAndNamesTakeIdsAndHtmlNames) {
  CefRefPtr<Document> document = ParseDocument(
      "<body><form name=f></form><p id=x name=y></p><svg name=s></svg>"
      "<input name=x><p id=f>");
  CefRefPtr<HtmlCollection> all =
      HtmlCollection::ByTagName(*document->Body(), u"*");
  // The first in tree order by either; name only for HTML elements.
  EXPECT_EQ(Utf8(all->NamedItem(u"f")->local_name().view()), "form");
  // Both the p with id x and the input with name x match. The p comes earlier in the tree and
  // wins, just as the form's name f beats the later p's id f.
  EXPECT_EQ(Utf8(all->NamedItem(u"x")->local_name().view()), "p");
  // The svg element has the name s, but it is not an HTML element, so the attribute does not
  // count.
  EXPECT_EQ(all->NamedItem(u"s"), nullptr);
  std::vector<std::string> names;
  for (const std::u16string& name : all->SupportedPropertyNames()) {
    names.push_back(Utf8(name));
  }
  // f and x each occur twice in the markup and are listed once, at their first place in tree
  // order. s is missing for the same reason that NamedItem does not find it.
  EXPECT_THAT(names, ElementsAre("f", "x", "y"));
}

TEST(DomCollectionTest, ByTagNameFoldsOnlyHtmlNames) {
  CefRefPtr<Document> document = ParseDocument(
      "<div id=d></div><svg><foreignObject id=fo></foreignObject></svg>");
  // The temporary collection lives until Names returns, because it is only destroyed at the end of
  // the full expression.
  auto names = [&](const char16_t* name) {
    return Names(*HtmlCollection::ByTagName(*document, name));
  };
  // An upper-case query is folded for HTML elements, so DIV finds the div. The SVG element keeps
  // its mixed case and needs an exact match, which is why foreignobject finds nothing.
  EXPECT_THAT(names(u"DIV"), ElementsAre("d"));
  EXPECT_THAT(names(u"foreignObject"), ElementsAre("fo"));
  EXPECT_THAT(names(u"foreignobject"), ElementsAre());
  EXPECT_THAT(names(u"svg"), ElementsAre("svg"));
  // This element's qualified name is p:thing and its local name is thing. The lookup compares the
  // qualified name, while Names prints the local one because the element has no id.
  CefRefPtr<Element> prefixed =
      document->CreateElementNs(u"urn:x", u"p:thing").TakeValue();
  Insert(*prefixed, *document->Body(), nullptr);
  EXPECT_THAT(names(u"p:thing"), ElementsAre("thing"));
  EXPECT_THAT(names(u"thing"), ElementsAre());
  // Live for a name no element had when the list was made.
  CefRefPtr<HtmlCollection> later =
      HtmlCollection::ByTagName(*document, u"never-seen-before");
  // Reading the length here lets the collection cache an empty result, which the insertion below
  // must make stale.
  EXPECT_EQ(later->length(), 0u);
  Insert(*Make(*document, "never-seen-before"), *document->Body(), nullptr);
  EXPECT_EQ(later->length(), 1u);
}

TEST(DomCollectionTest, ByTagNameNs) {
  // The parser puts svg and g in the SVG namespace although the markup names none, so the queries
  // below can tell them apart from the p.
  CefRefPtr<Document> document =
      ParseDocument("<p id=1></p><svg id=2><g id=3></g></svg>");
  auto names = [&](const char16_t* space, const char16_t* local) {
    return Names(*HtmlCollection::ByTagNameNs(*document, space, local));
  };
  EXPECT_THAT(names(u"*", u"svg"), ElementsAre("2"));
  EXPECT_THAT(names(u"http://www.w3.org/1999/xhtml", u"p"), ElementsAre("1"));
  EXPECT_THAT(names(u"http://www.w3.org/2000/svg", u"*"),
              ElementsAre("2", "3"));
  // An empty namespace means no namespace, not any namespace. The parsed p is in the XHTML
  // namespace and does not match.
  EXPECT_THAT(names(u"", u"p"), ElementsAre());
  // html, head, body, p, svg, g.
  EXPECT_EQ(HtmlCollection::ByTagNameNs(*document, u"*", u"*")->length(), 6u);
}

TEST(DomCollectionTest, ByClassNameIsLiveAndNeedsEveryClass) {
  CefRefPtr<Document> document = ParseDocument(
      "<!DOCTYPE html><p id=1 class='a b'></p><p id=2 class='b'></p>"
      "<p id=3 class='B A'></p>");
  CefRefPtr<HtmlCollection> both =
      HtmlCollection::ByClassName(*document, u" b  a ");
  // The query is split on spaces into b and a, and an element needs both in either order. Element
  // 2 has only b, and element 3 has B A, which differs in case while the doctype keeps the
  // document out of quirks mode.
  EXPECT_THAT(Names(*both), ElementsAre("1"));
  // Nothing is inserted or removed here. A class change alone has to refresh a collection that was
  // already read.
  ASSERT_FALSE(document->GetElementById(u"2")
                   ->SetAttribute(u"class", u"a b c")
                   .IsError());
  EXPECT_THAT(Names(*both), ElementsAre("1", "2"));
  // A query of spaces holds no class at all, and matches no element rather than all of them.
  EXPECT_EQ(HtmlCollection::ByClassName(*document, u"  ")->length(), 0u);
  // In quirks mode classes match without ASCII case.
  document->set_compat_mode(Document::CompatMode::kQuirks);
  // Element 3 now matches through the same collection object, so a result cached before the mode
  // change must not be reused.
  EXPECT_THAT(Names(*both), ElementsAre("1", "2", "3"));
}

TEST(DomCollectionTest, GetElementsByNameIsALiveNodeList) {
  CefRefPtr<Document> document =
      ParseDocument("<input name=q id=1><svg name=q></svg><p name=q id=2>");
  CefRefPtr<NodeList> list = document->GetElementsByName(u"q");
  // Three elements carry the name q, but the svg is not an HTML element and is left out.
  EXPECT_EQ(list->length(), 2u);
  // Once the input is gone the p with id 2 moves up to index 0, which the check on its id
  // confirms.
  Remove(*list->Item(0));
  EXPECT_EQ(list->length(), 1u);
  EXPECT_EQ(static_cast<Element*>(list->Item(0))->Id()->front(), u'2');
}

TEST(DomCollectionTest, ChildNodesIsLiveAndTheSameList) {
  CefRefPtr<Document> document = ParseDocument("<body>a<b></b>c");
  Node& body = *document->Body();
  CefRefPtr<ChildNodeList> list = body.ChildNodes();
  EXPECT_EQ(list, body.ChildNodes());
  // Unlike Children, this list counts text nodes: a, the b element and c make three.
  EXPECT_EQ(list->length(), 3u);
  EXPECT_EQ(list->Item(2), body.last_child());
  Remove(*body.first_child());
  EXPECT_EQ(list->length(), 2u);
  // With the text a removed, the b element is at index 0 and the text c at index 1, so index 2 is
  // past the end.
  EXPECT_TRUE(list->Item(0)->IsElement());
  EXPECT_EQ(list->Item(2), nullptr);
  // Gone once nothing holds it, then made again.
  list = nullptr;
  EXPECT_EQ(body.ChildNodes()->Item(1), body.last_child());
}

TEST(DomCollectionTest, StaticNodeListKeepsWhatItWasGiven) {
  CefRefPtr<Document> document = ParseDocument("<body><a></a><b></b>");
  // The list is built from two nodes chosen now, and nothing ties it to the body's later children.
  CefRefPtr<StaticNodeList> list = StaticNodeList::Create(
      {document->Body()->first_child(), document->Body()->last_child()});
  Remove(*document->Body()->first_child());
  EXPECT_EQ(list->length(), 2u);
  // The removed node is still in the list and can still be read, but it has no parent any more.
  EXPECT_EQ(list->Item(0)->parent(), nullptr);
  EXPECT_EQ(list->Item(2), nullptr);
}

TEST(DomCollectionTest, CacheForgetsARootMovedToAnotherDocument) {
  CefRefPtr<Document> one = ParseDocument("<div><i></i><i></i></div>");
  CefRefPtr<Document> two = ParseDocument("<p>");
  CefRefPtr<Node> div(one->Body()->first_child());
  CefRefPtr<HtmlCollection> children = div->Children();
  // This read fills the cache while the div is still in the first document. Without it the move
  // would have nothing stale to expose.
  EXPECT_EQ(children->length(), 2u);
  Append(div, *two->Body()).IsError();
  // Both documents' versions moved on; the list still counts right after
  // a change in its new document.
  Remove(*div->first_child());
  // Two i elements less the one removed leaves one. A cache still judged by the first document
  // would answer 2.
  EXPECT_EQ(children->length(), 1u);
}

// Random mutations, each followed by reads in an order that leans on the
// cache (forwards, backwards, jumps), against a fresh walk.
TEST(DomCollectionTest, CachedReadsMatchAFreshWalkUnderMutation) {
  CefRefPtr<Document> document = ParseDocument("<body>");
  Node& body = *document->Body();
  CefRefPtr<HtmlCollection> divs = HtmlCollection::ByTagName(body, u"div");
  CefRefPtr<HtmlCollection> children = body.Children();
  CefRefPtr<ChildNodeList> nodes = body.ChildNodes();
  // The seed is fixed, so each run makes the same mutations and a failing step number can be
  // reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    // The product wraps in 32 bits by design. The result uses the upper half, since the low bits
    // of such a generator repeat quickly. The first call turns 12345 into 3554416254, whose upper
    // half is 54236, so next(4) gives 0 and the run opens with an insertion. bound must not be
    // zero.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  auto all_nodes = [&]() {
    std::vector<Node*> out;
    // The walk visits the descendants of body in tree order and stops at the end of its subtree.
    // It uses no collection, so it cannot share a caching mistake with them.
    for (Node* node = body.first_child(); node;
         node = NodeTraversal::Next(*node, &body)) {
      out.push_back(node);
    }
    return out;
  };
  for (int step = 0; step < 400; ++step) {
    // This snapshot is taken before the mutation and only serves to pick targets. The expected
    // lists below need a new walk, because an insertion or removal makes it out of date.
    std::vector<Node*> in_tree = all_nodes();
    switch (next(4)) {
      case 0: {
        const char* tags[] = {"div", "span", "p"};
        CefRefPtr<Node> node = Make(*document, tags[next(3)]);
        Node* parent = &body;
        // About half the time, if the body's first child is an element, a node at any depth is
        // picked as parent. Nested divs then belong to divs but not to children. A picked text
        // node cannot take children, so body is used instead.
        if (!in_tree.empty() && next(2) == 0 && in_tree[0]->IsElement()) {
          parent = in_tree[next(static_cast<uint32_t>(in_tree.size()))];
          if (!parent->IsElement()) {
            parent = &body;
          }
        }
        // A null before means append. Inserting at the front shifts every later index, which a
        // cached position must not survive.
        Node* before = parent->child_count() > 0 && next(2) == 0
                           ? parent->first_child()
                           : nullptr;
        Insert(*node, *parent, before);
        break;
      }
      case 1:
        // Text changes the child node list but neither of the element collections.
        Insert(*document->CreateTextNode(u"t"), body, nullptr);
        break;
      case 2:
        if (!in_tree.empty()) {
          // Removing a node takes its whole subtree along, so several divs can vanish in one step.
          Remove(*in_tree[next(static_cast<uint32_t>(in_tree.size()))]);
        }
        break;
      case 3:
        // Reads only: the cache must survive them.
        break;
    }
    std::vector<Element*> expected_divs;
    std::vector<Element*> expected_children;
    for (Node* node : all_nodes()) {
      if (node->IsElement() &&
          static_cast<Element*>(node)->local_name().view() == u"div") {
        expected_divs.push_back(static_cast<Element*>(node));
      }
    }
    std::vector<Node*> expected_nodes;
    for (Node* child = body.first_child(); child;
         child = child->next_sibling()) {
      expected_nodes.push_back(child);
      if (child->IsElement()) {
        expected_children.push_back(static_cast<Element*>(child));
      }
    }
    // The lengths are checked before the items, so the item reads below start from collections
    // that have already counted themselves.
    ASSERT_EQ(divs->length(), expected_divs.size()) << "step " << step;
    ASSERT_EQ(children->length(), expected_children.size());
    ASSERT_EQ(nodes->length(), expected_nodes.size());
    const size_t count = expected_divs.size();
    for (size_t i = 0; i < count; ++i) {
      ASSERT_EQ(divs->Item(i), expected_divs[i]) << "forwards, step " << step;
    }
    // i runs from count down to 1 and reads i - 1, because an unsigned index cannot go below zero
    // to end the loop.
    for (size_t i = count; i > 0; --i) {
      ASSERT_EQ(divs->Item(i - 1), expected_divs[i - 1]) << "backwards";
    }
    if (count > 2) {
      // next(count) stays within 0 to count - 1, so the jump lands on a real item.
      size_t jump = next(static_cast<uint32_t>(count));
      ASSERT_EQ(divs->Item(jump), expected_divs[jump]) << "jump";
    }
    // A read past the end must give null whatever position the earlier reads left in the cache.
    ASSERT_EQ(divs->Item(count), nullptr);
    for (size_t i = expected_children.size(); i > 0; --i) {
      ASSERT_EQ(children->Item(i - 1), expected_children[i - 1]);
    }
    // Every second node is read, so the list has to move by two steps each time instead of one.
    for (size_t i = 0; i < expected_nodes.size(); i += 2) {
      ASSERT_EQ(nodes->Item(i), expected_nodes[i]);
    }
    // The guard is needed because next(0) would divide by zero, and random removals can leave the
    // body empty.
    if (!expected_nodes.empty()) {
      size_t jump = next(static_cast<uint32_t>(expected_nodes.size()));
      ASSERT_EQ(nodes->Item(jump), expected_nodes[jump]);
    }
  }
}

}  // namespace
}  // namespace velto::renderer::dom::test
