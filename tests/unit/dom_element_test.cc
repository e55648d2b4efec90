// Elements: names and their rules, attributes with their Attr nodes, and
// the objects over them (classList, dataset, attributes).
#include <optional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/dom_string_map.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/named_node_map.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

using Name = DomExceptionName;
using testing::ElementsAre;

// The namespace rules tested below tie two prefixes to one namespace: xml goes with kXml and xmlns
// with kXmlns. kXhtml decides whether tag and attribute names have their case changed, and kSvg
// stands for a namespace where they do not.
constexpr char16_t kXhtml[] = u"http://www.w3.org/1999/xhtml";
constexpr char16_t kSvg[] = u"http://www.w3.org/2000/svg";
constexpr char16_t kXml[] = u"http://www.w3.org/XML/1998/namespace";
constexpr char16_t kXmlns[] = u"http://www.w3.org/2000/xmlns/";

// Turns a list of names into UTF-8, in the same order, so that ElementsAre can match it against
// plain string literals and a failure prints readable text.
std::vector<std::string> Utf8s(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::u16string& text : texts) {
    out.push_back(Utf8(text));
  }
  return out;
}

class DomElementTest : public testing::Test {
 protected:
  // The markup gives the div one attribute, id, which is why the attribute lists and counts in the
  // tests start with it. The lookup of div_ reads document_, so the two members have to be
  // initialized in that order.
  DomElementTest()
      : document_(ParseDocument("<body><div id=a></div>")),
        div_(document_->GetElementById(u"a")) {}

  // Declared before div_, because members are initialized in the order of declaration whatever the
  // initializer list says. GoogleTest builds a new fixture for each test, so attributes set in one
  // test are not seen by the next.
  CefRefPtr<Document> document_;
  CefRefPtr<Element> div_;
};

// Runs one table of names through createElement and setAttribute side by side, because the two
// accept different sets. "a=b" is fine for an element but not an attribute, while "1a", "_a?" and
// "-a" are fine for an attribute but not an element.
TEST_F(DomElementTest, NameRules) {
  struct Case {
    const char* what;
    std::u16string name;
    // The expected error of each call, with kNone standing for success.
    Name create_element;
    Name set_attribute;
  };
  // The NUL case gives its length, 3, explicitly. A string made from the bare literal would end at
  // the NUL, and the row would then test the valid name "a".
  const Case cases[] = {
      {"empty", u"", Name::kInvalidCharacterError,
       Name::kInvalidCharacterError},
      {"a letter, then anything but whitespace, NUL, / and >", u"a?:b",
       Name::kNone, Name::kNone},
      {"a space", u"a b", Name::kInvalidCharacterError,
       Name::kInvalidCharacterError},
      {"a slash", u"a/b", Name::kInvalidCharacterError,
       Name::kInvalidCharacterError},
      {"an equals sign, which only attributes refuse", u"a=b", Name::kNone,
       Name::kInvalidCharacterError},
      {"a digit first, which only elements refuse", u"1a",
       Name::kInvalidCharacterError, Name::kNone},
      {"an underscore first, then name characters", u"_a-b.c:d", Name::kNone,
       Name::kNone},
      {"an underscore first, then a question mark", u"_a?",
       Name::kInvalidCharacterError, Name::kNone},
      {"a hyphen first", u"-a", Name::kInvalidCharacterError, Name::kNone},
      {"a letter beyond ASCII first", u"\u00E9t\u00E9", Name::kNone,
       Name::kNone},
      {"NUL", std::u16string(u"a\0b", 3), Name::kInvalidCharacterError,
       Name::kInvalidCharacterError},
  };
  for (const Case& c : cases) {
    // The conditional keeps error() from being read on a successful result. A refused name is
    // passed to CreateElement twice, which changes nothing here, as new elements are not inserted
    // into the document.
    EXPECT_EQ(document_->CreateElement(c.name).IsError()
                  ? document_->CreateElement(c.name).error().name()
                  : Name::kNone,
              c.create_element)
        << "createElement: " << c.what;
    // Accepted names pile up as attributes on the shared div_. That does not disturb later rows,
    // since they look at the returned error alone.
    EXPECT_EQ(div_->SetAttribute(c.name, u"v").name(), c.set_attribute)
        << "setAttribute: " << c.what;
  }
}

// Checks how a namespace and a prefix have to agree. The xmlns rule works both ways: the name
// "xmlns" or prefix "xmlns" needs kXmlns, and kXmlns accepts no other name, so plain "a" in it is
// a NamespaceError.
TEST_F(DomElementTest, NamespacedNameRules) {
  struct Case {
    const char16_t* space;
    const char16_t* qualified_name;
    Name element;
    Name attribute;
  };
  // A colon at either end, as in ":a" or "a:", is a character error and not a namespace error.
  // "p:1" separates the two calls: its local name "1" cannot start an element name, but an
  // attribute takes it.
  const Case cases[] = {
      {u"", u"a:b", Name::kNamespaceError, Name::kNamespaceError},
      {kXhtml, u"xml:a", Name::kNamespaceError, Name::kNamespaceError},
      {kXml, u"xml:a", Name::kNone, Name::kNone},
      {kXhtml, u"xmlns", Name::kNamespaceError, Name::kNamespaceError},
      {kXhtml, u"xmlns:a", Name::kNamespaceError, Name::kNamespaceError},
      {kXmlns, u"xmlns", Name::kNone, Name::kNone},
      {kXmlns, u"xmlns:a", Name::kNone, Name::kNone},
      {kXmlns, u"a", Name::kNamespaceError, Name::kNamespaceError},
      {u"urn:x", u":a", Name::kInvalidCharacterError,
       Name::kInvalidCharacterError},
      {u"urn:x", u"a:", Name::kInvalidCharacterError,
       Name::kInvalidCharacterError},
      // The local name is what follows the first colon.
      {u"urn:x", u"p:b:c", Name::kNone, Name::kNone},
      {u"urn:x", u"p:1", Name::kInvalidCharacterError, Name::kNone},
  };
  for (const Case& c : cases) {
    DomResult<CefRefPtr<Element>> element =
        document_->CreateElementNs(c.space, c.qualified_name);
    EXPECT_EQ(element.IsError() ? element.error().name() : Name::kNone,
              c.element)
        << Utf8(c.qualified_name) << " in " << Utf8(c.space);
    EXPECT_EQ(div_->SetAttributeNs(c.space, c.qualified_name, u"v").name(),
              c.attribute)
        << Utf8(c.qualified_name) << " in " << Utf8(c.space);
  }
  // The table shows only that "p:b:c" is accepted; this shows where it is cut. The prefix is "p"
  // and the second colon stays inside the local name "b:c".
  CefRefPtr<Element> element =
      document_->CreateElementNs(u"urn:x", u"p:b:c").TakeValue();
  EXPECT_EQ(Utf8(element->prefix().view()), "p");
  EXPECT_EQ(Utf8(element->local_name().view()), "b:c");
}

// TagName raises the qualified name to upper case when the element is in the XHTML namespace and
// its document is an HTML one. Both conditions are needed, and the cases below break one at a
// time.
TEST_F(DomElementTest, TagNameCase) {
  EXPECT_EQ(Utf8(div_->TagName()), "DIV");
  EXPECT_EQ(Utf8(Make(*document_, "My-Thing")->TagName()), "MY-THING");
  // CreateElement has already lowered the name in an HTML document, so the capitals in "MY-THING"
  // come from TagName and not from what was passed in.
  EXPECT_EQ(Utf8(Make(*document_, "My-Thing")->local_name().view()),
            "my-thing");
  // An SVG element fails the namespace condition, so the mixed case of "foreignObject" comes
  // through unchanged.
  CefRefPtr<Element> svg =
      document_->CreateElementNs(kSvg, u"foreignObject").TakeValue();
  EXPECT_EQ(Utf8(svg->TagName()), "foreignObject");
  // The prefix is raised together with the local name, as the whole qualified name is what TagName
  // reports.
  CefRefPtr<Element> prefixed =
      document_->CreateElementNs(kXhtml, u"h:div").TakeValue();
  EXPECT_EQ(Utf8(prefixed->TagName()), "H:DIV");
  // In an XML document names keep their case.
  CefRefPtr<Document> xml = Document::Create(Document::Kind::kXml);
  EXPECT_EQ(Utf8(xml->CreateElementNs(kXhtml, u"div").TakeValue()->TagName()),
            "div");
  // In an XML document CreateElement neither lowers the name nor puts the element in the XHTML
  // namespace: "Div" stays "Div" and the namespace is null.
  CefRefPtr<Element> plain = xml->CreateElement(u"Div").TakeValue();
  EXPECT_EQ(Utf8(plain->TagName()), "Div");
  EXPECT_TRUE(plain->namespace_uri().IsNull());
}

TEST_F(DomElementTest, AttributeNamesFoldOnlyOnHtmlElementsOfHtmlDocuments) {
  // The name is lowered when stored, and again when looked up, so "DATA-X", "data-x" and "Data-X"
  // all reach one attribute. The list of names shows the stored form, after the id from the
  // markup.
  ASSERT_FALSE(div_->SetAttribute(u"DATA-X", u"1").IsError());
  EXPECT_EQ(Utf8(*div_->GetAttribute(u"data-x")), "1");
  EXPECT_EQ(Utf8(*div_->GetAttribute(u"Data-X")), "1");
  EXPECT_THAT(Utf8s(div_->GetAttributeNames()), ElementsAre("id", "data-x"));
  CefRefPtr<Element> svg = document_->CreateElementNs(kSvg, u"svg").TakeValue();
  // On an SVG element nothing is folded even though the document is HTML, so "viewBox" is stored
  // as written and the lower-case spelling misses it.
  ASSERT_FALSE(svg->SetAttribute(u"viewBox", u"0 0 1 1").IsError());
  EXPECT_TRUE(svg->HasAttribute(u"viewBox"));
  EXPECT_FALSE(svg->HasAttribute(u"viewbox"));
  // Prefixed names are found by their qualified name, and by namespace.
  ASSERT_FALSE(div_->SetAttributeNs(u"urn:x", u"p:q", u"2").IsError());
  EXPECT_EQ(Utf8(*div_->GetAttribute(u"p:q")), "2");
  EXPECT_EQ(Utf8(*div_->GetAttributeNs(u"urn:x", u"q")), "2");
  // A lookup by namespace compares the namespace as well as the local name. The attribute "q"
  // exists, but in "urn:x", so asking for it in another namespace gives no value, including a
  // namespace that no attribute here uses.
  EXPECT_FALSE(div_->GetAttributeNs(u"", u"q").has_value());
  EXPECT_FALSE(div_->GetAttributeNs(u"urn:never-interned", u"q").has_value());
  // setAttributeNS on the same namespace and local name keeps the prefix.
  ASSERT_FALSE(div_->SetAttributeNs(u"urn:x", u"r:q", u"3").IsError());
  // The call with "r:q" changed the value of the existing attribute and did not add a second one,
  // so the old qualified name "p:q" now reads "3".
  EXPECT_EQ(Utf8(*div_->GetAttribute(u"p:q")), "3");
  div_->RemoveAttributeNs(u"urn:x", u"q");
  div_->RemoveAttribute(u"DATA-x");
  EXPECT_THAT(Utf8s(div_->GetAttributeNames()), ElementsAre("id"));
}

// Without force the attribute flips; force true adds or keeps it, and force false removes it or
// leaves it absent. The returned boolean is whether the attribute is there afterwards, so result
// and present_after agree in each row.
TEST_F(DomElementTest, ToggleAttribute) {
  struct Case {
    bool present;
    std::optional<bool> force;
    bool result;
    bool present_after;
  };
  const Case cases[] = {
      {false, std::nullopt, true, true}, {true, std::nullopt, false, false},
      {false, true, true, true},         {true, true, true, true},
      {false, false, false, false},      {true, false, false, false},
  };
  for (const Case& c : cases) {
    // Clears what the previous row left, so that each row starts from its own present value.
    div_->RemoveAttribute(u"hidden");
    if (c.present) {
      ASSERT_FALSE(div_->SetAttribute(u"hidden", u"").IsError());
    }
    // The upper-case name has to fold to the "hidden" that was set, or a row that starts with the
    // attribute present would add a second one instead of removing it.
    DomResult<bool> result = div_->ToggleAttribute(u"HIDDEN", c.force);
    ASSERT_FALSE(result.IsError());
    EXPECT_EQ(result.value(), c.result);
    EXPECT_EQ(div_->HasAttribute(u"hidden"), c.present_after);
  }
  EXPECT_EQ(div_->ToggleAttribute(u"a b", std::nullopt).error().name(),
            Name::kInvalidCharacterError);
}

// Follows one Attr through its life. While it has an owner, reads and writes pass between it and
// the element's attribute; once it is removed, it carries its own last value and can be put on
// another element.
TEST_F(DomElementTest, AttrNodesFollowTheirElement) {
  CefRefPtr<Attr> id = div_->GetAttributeNode(u"id");
  ASSERT_TRUE(id);
  // Each way to ask for the node gives the same object, so identity comparisons by a page hold
  // whether it used the element or its attribute map.
  EXPECT_EQ(id, div_->GetAttributeNode(u"ID"));
  EXPECT_EQ(id, div_->AttributeMap()->GetNamedItem(u"id"));
  EXPECT_EQ(id->owner_element(), div_.get());
  ASSERT_FALSE(div_->SetAttribute(u"id", u"b").IsError());
  EXPECT_EQ(Utf8(id->Value()), "b");
  // Writing through the node has the same effects as setAttribute: the document's id lookup finds
  // the div under "c" and no longer under "b".
  id->SetValue(u"c");
  EXPECT_EQ(document_->GetElementById(u"c"), div_.get());
  EXPECT_EQ(document_->GetElementById(u"b"), nullptr);
  // Removed: it keeps its last value.
  div_->RemoveAttribute(u"id");
  EXPECT_EQ(id->owner_element(), nullptr);
  EXPECT_EQ(Utf8(id->Value()), "c");
  EXPECT_EQ(document_->GetElementById(u"c"), nullptr);
  // Set back on another element, then in use there.
  CefRefPtr<Element> p = Make(*document_, "p");
  DomResult<CefRefPtr<Attr>> old = p->SetAttributeNode(id);
  ASSERT_FALSE(old.IsError());
  // A null old value means that nothing was replaced, as the new p had no id attribute.
  EXPECT_FALSE(old.value());
  EXPECT_EQ(Utf8(*p->GetAttribute(u"id")), "c");
  // An Attr has at most one owner. It has to be removed from p before div_ can take it, so this
  // fails and leaves it where it is.
  EXPECT_EQ(div_->SetAttributeNode(id).error().name(),
            Name::kInUseAttributeError);
  // Setting it again where it is gives it back.
  EXPECT_EQ(p->SetAttributeNode(id).value(), id);
  // A new Attr of that name replaces it, which is given back.
  CefRefPtr<Attr> other = document_->CreateAttribute(u"ID").TakeValue();
  other->SetValue(u"d");
  DomResult<CefRefPtr<Attr>> replaced = p->SetAttributeNode(other);
  ASSERT_FALSE(replaced.IsError());
  EXPECT_EQ(replaced.value(), id);
  EXPECT_EQ(id->owner_element(), nullptr);
  EXPECT_EQ(Utf8(*p->GetAttribute(u"id")), "d");
  // Removal goes by the node and not by its name: p does have an "id", but it now belongs to
  // other, so the replaced node is not found.
  EXPECT_EQ(p->RemoveAttributeNode(*id).error().name(), Name::kNotFoundError);
  ASSERT_FALSE(p->RemoveAttributeNode(*other).IsError());
  EXPECT_FALSE(p->HasAttributes());
  // An Attr outlives its element with the value it had.
  CefRefPtr<Attr> survivor;
  {
    // The element's last reference ends with this block while survivor still holds the Attr. The
    // value has to move into the Attr and the owner has to be cleared at that point, or the reads
    // below would reach a destroyed element.
    CefRefPtr<Element> gone = Make(*document_, "i");
    ASSERT_FALSE(gone->SetAttribute(u"title", u"kept").IsError());
    survivor = gone->GetAttributeNode(u"title");
  }
  EXPECT_EQ(survivor->owner_element(), nullptr);
  EXPECT_EQ(Utf8(survivor->Value()), "kept");
}

// The map is a live view of the element's attributes. With id, title and Big it has length 3 and
// valid indexes 0 to 2, so Item(3) gives null.
TEST_F(DomElementTest, NamedNodeMap) {
  ASSERT_FALSE(div_->SetAttribute(u"title", u"t").IsError());
  ASSERT_FALSE(div_->SetAttributeNs(u"urn:x", u"Big", u"b").IsError());
  CefRefPtr<NamedNodeMap> map = div_->AttributeMap();
  EXPECT_EQ(map, div_->AttributeMap());
  EXPECT_EQ(map->length(), 3u);
  EXPECT_EQ(Utf8(map->Item(1)->QualifiedName()), "title");
  EXPECT_FALSE(map->Item(3));
  EXPECT_EQ(Utf8(map->GetNamedItemNs(u"urn:x", u"Big")->Value()), "b");
  // No lookup by name finds "Big" on an HTML element: it is not offered.
  EXPECT_THAT(Utf8s(map->SupportedPropertyNames()), ElementsAre("id", "title"));
  // Removing a missing name through the map is a NotFoundError.
  EXPECT_EQ(map->RemoveNamedItem(u"nope").error().name(), Name::kNotFoundError);
  ASSERT_FALSE(map->RemoveNamedItem(u"title").IsError());
  ASSERT_FALSE(map->RemoveNamedItemNs(u"urn:x", u"Big").IsError());
  // The same map object reports the removals without being fetched again: 3 attributes less title
  // and Big leaves 1.
  EXPECT_EQ(map->length(), 1u);
}

// Changes go both ways between the class attribute and the token list. The list holds an ordered
// set, so order of first appearance is kept and duplicates are dropped.
TEST_F(DomElementTest, ClassListKeepsTheClassAttributeInStep) {
  CefRefPtr<DomTokenList> list = div_->ClassList();
  EXPECT_EQ(list, div_->ClassList());
  // Without the attribute, a change that leaves no tokens adds none.
  ASSERT_FALSE(list->Remove({u"x"}).IsError());
  EXPECT_FALSE(div_->HasAttribute(u"class"));
  ASSERT_FALSE(div_->SetAttribute(u"class", u"  b a\tb ").IsError());
  // The value splits on spaces and the tab into b, a, b. The second b is a duplicate, which leaves
  // two tokens with b at index 0.
  EXPECT_EQ(list->length(), 2u);
  EXPECT_EQ(Utf8(*list->Item(0)), "b");
  EXPECT_FALSE(list->Item(2));
  EXPECT_TRUE(div_->HasClass(u"a"));
  EXPECT_FALSE(div_->HasClass(u"A"));
  // The value stays as written until a change serializes the set.
  EXPECT_EQ(Utf8(list->Value()), "  b a\tb ");
  // Only c is new, so it goes to the end, and a keeps its place. Serializing also drops the extra
  // whitespace and the duplicate: "b a c".
  ASSERT_FALSE(list->Add({u"c", u"a"}).IsError());
  EXPECT_EQ(Utf8(*div_->GetAttribute(u"class")), "b a c");
  EXPECT_TRUE(div_->HasClass(u"c"));
  // Toggle returns whether the token is present afterwards. From "b a c" the four calls remove a,
  // append d, keep d because force is true, and leave e absent because force is false, giving "b c
  // d".
  EXPECT_EQ(list->Toggle(u"a", std::nullopt).value(), false);
  EXPECT_EQ(list->Toggle(u"d", std::nullopt).value(), true);
  EXPECT_EQ(list->Toggle(u"d", true).value(), true);
  EXPECT_EQ(list->Toggle(u"e", false).value(), false);
  EXPECT_EQ(Utf8(list->Value()), "b c d");
  // Replace: the first of either takes the new token's place.
  EXPECT_EQ(list->Replace(u"d", u"b").value(), true);
  EXPECT_EQ(Utf8(list->Value()), "b c");
  // When the token to replace is absent, the call returns false and the new token is not added
  // either.
  EXPECT_EQ(list->Replace(u"zz", u"y").value(), false);
  EXPECT_EQ(Utf8(list->Value()), "b c");
  struct Bad {
    std::u16string token;
    Name name;
  };
  for (const Bad& bad : {Bad{u"", Name::kSyntaxError},
                         Bad{u"a b", Name::kInvalidCharacterError}}) {
    EXPECT_EQ(list->Add({u"ok", bad.token}).name(), bad.name);
    EXPECT_EQ(list->Remove({bad.token}).name(), bad.name);
    EXPECT_EQ(list->Toggle(bad.token, std::nullopt).error().name(), bad.name);
    EXPECT_EQ(list->Replace(u"b", bad.token).error().name(), bad.name);
  }
  // An empty token wins over whitespace in the other.
  EXPECT_EQ(list->Replace(u"a b", u"").error().name(), Name::kSyntaxError);
  // In the loop above "ok" stood before the bad token in each Add. Its absence shows that Add
  // checks its whole argument list before it changes the set.
  EXPECT_FALSE(list->Contains(u"ok"));
  // No value, as opposed to false, says that class has no defined set of supported tokens to ask
  // about.
  EXPECT_FALSE(list->Supports(u"x").has_value());
  list->SetValue(u"z");
  EXPECT_TRUE(div_->HasClass(u"z"));
  EXPECT_TRUE(list->Contains(u"z"));
}

// Builds a list directly over rel, with a set of supported tokens, to show that the class
// behaviour is not tied to the class attribute. Supports ignores ASCII case, so "StyleSheet"
// matches.
TEST_F(DomElementTest, TokenListOfAnotherAttribute) {
  CefRefPtr<Element> link = Make(*document_, "link");
  CefRefPtr<DomTokenList> rel = DomTokenList::Create(
      *link, Atom::Intern("rel"),
      std::vector<std::u16string>{u"stylesheet", u"preload"});
  EXPECT_EQ(rel->Supports(u"StyleSheet"), true);
  EXPECT_EQ(rel->Supports(u"nofollow"), false);
  ASSERT_FALSE(link->SetAttribute(u"rel", u"a b").IsError());
  EXPECT_TRUE(rel->Contains(u"b"));
  // A change made on the element has to discard the tokens the list had before: b goes and the
  // length drops from 2 to 1. The Add below then writes back to the attribute from the new set.
  ASSERT_FALSE(link->SetAttribute(u"rel", u"c").IsError());
  EXPECT_FALSE(rel->Contains(u"b"));
  EXPECT_EQ(rel->length(), 1u);
  ASSERT_FALSE(rel->Add({u"d"}).IsError());
  EXPECT_EQ(Utf8(*link->GetAttribute(u"rel")), "c d");
}

// Tests the two static conversions between attribute names and dataset keys without an element.
// They have to undo each other, or a key listed for an attribute could not be used to read it.
TEST_F(DomElementTest, DatasetNameConversions) {
  struct Case {
    const char16_t* attribute;
    std::optional<std::u16string> key;
  };
  // A hyphen followed by a lower-case letter is dropped and the letter raised; other hyphens stay.
  // In "foo--bar" the first hyphen precedes a hyphen and stays, the second precedes b, giving
  // "foo-Bar". A capital in the attribute name means no key, since no key converts back to it.
  const Case to_key[] = {
      {u"data-foo", u"foo"},
      {u"data-foo-bar", u"fooBar"},
      {u"data-foo--bar", u"foo-Bar"},
      {u"data--foo", u"Foo"},
      {u"data-foo-", u"foo-"},
      {u"data-foo-1", u"foo-1"},
      {u"data-", u""},
      {u"data-fooBar", std::nullopt},
      {u"datafoo", std::nullopt},
      {u"aria-foo", std::nullopt},
  };
  for (const Case& c : to_key) {
    EXPECT_EQ(DomStringMap::KeyForAttributeName(c.attribute), c.key)
        << Utf8(c.attribute);
  }
  struct Back {
    const char16_t* key;
    const char16_t* attribute;
  };
  // Going back, each capital becomes a hyphen and its lower-case letter, so "Foo" gives
  // "data--foo". The hyphen in "foo-1" is allowed because a digit follows it.
  for (const Back& c :
       {Back{u"fooBar", u"data-foo-bar"}, Back{u"Foo", u"data--foo"},
        Back{u"foo-1", u"data-foo-1"}, Back{u"", u"data-"}}) {
    EXPECT_EQ(Utf8(DomStringMap::AttributeNameForKey(c.key).value()),
              Utf8(c.attribute));
  }
  // "foo-bar" is refused because its attribute would be "data-foo-bar", which reads back as the
  // key "fooBar".
  EXPECT_EQ(DomStringMap::AttributeNameForKey(u"foo-bar").error().name(),
            Name::kSyntaxError);
}

TEST_F(DomElementTest, DatasetReadsAndWritesDataAttributes) {
  CefRefPtr<DomStringMap> dataset = div_->Dataset();
  EXPECT_EQ(dataset, div_->Dataset());
  ASSERT_FALSE(dataset->Set(u"userId", u"7").IsError());
  EXPECT_EQ(Utf8(*div_->GetAttribute(u"data-user-id")), "7");
  // An attribute in a namespace is not part of the dataset even if its name begins with "data-".
  // It is therefore missing from the names below, and Get does not find it.
  ASSERT_FALSE(div_->SetAttributeNs(u"urn:x", u"data-other", u"n").IsError());
  ASSERT_FALSE(div_->SetAttribute(u"data-x", u"1").IsError());
  EXPECT_THAT(Utf8s(dataset->SupportedPropertyNames()),
              ElementsAre("userId", "x"));
  EXPECT_EQ(Utf8(*dataset->Get(u"userId")), "7");
  EXPECT_FALSE(dataset->Get(u"other").has_value());
  // Two different checks fail here. "a-b" breaks the key rule about a hyphen before a lower-case
  // letter; "a b" passes that, but the space makes the resulting attribute name invalid.
  EXPECT_EQ(dataset->Set(u"a-b", u"").name(), Name::kSyntaxError);
  EXPECT_EQ(dataset->Set(u"a b", u"").name(), Name::kInvalidCharacterError);
  dataset->Delete(u"userId");
  EXPECT_FALSE(div_->HasAttribute(u"data-user-id"));
}

// Covers the four positions relative to div_, and the three ways an insertion can come to nothing:
// no parent, an unknown position, and an insertion the tree refuses.
TEST_F(DomElementTest, InsertAdjacentElementAndText) {
  Node& body = *document_->Body();
  CefRefPtr<Element> lone = Make(*document_, "p");
  // Nowhere to go beside an element without a parent.
  DomResult<Element*> inserted =
      lone->InsertAdjacentElement(u"afterend", Make(*document_, "b"));
  ASSERT_FALSE(inserted.IsError());
  EXPECT_EQ(inserted.value(), nullptr);
  CefRefPtr<Element> b = Make(*document_, "b");
  // The position is matched without regard to case. This puts b before the div; the three texts
  // then go to the front of the div, to its end, and after it, which gives the serialized body
  // below.
  EXPECT_EQ(div_->InsertAdjacentElement(u"BeforeBegin", b).value(), b.get());
  ASSERT_FALSE(div_->InsertAdjacentText(u"afterbegin", u"1").IsError());
  ASSERT_FALSE(div_->InsertAdjacentText(u"beforeend", u"2").IsError());
  ASSERT_FALSE(div_->InsertAdjacentText(u"afterend", u"3").IsError());
  EXPECT_EQ(Inner(body), "<b></b><div id=\"a\">12</div>3");
  EXPECT_EQ(div_->InsertAdjacentText(u"middle", u"x").name(),
            Name::kSyntaxError);
  // The insertion's own errors come back.
  EXPECT_EQ(
      div_->InsertAdjacentElement(
              u"afterbegin", CefRefPtr<Element>(document_->DocumentElement()))
          .error()
          .name(),
      Name::kHierarchyRequestError);
}

}  // namespace
}  // namespace velto::renderer::dom::test
