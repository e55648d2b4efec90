// Selectors: parsing (with CSS's tokenizer rules), matching and the DOM's
// queries, over a small test tree that implements SelectorElement.
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/renderer/dom/selectors/selector_cache.h"
#include "platform/renderer/dom/selectors/selector_parser.h"
#include "platform/renderer/dom/selectors/selector_query.h"
#include "tests/support/selector_test_tree.h"

namespace velto::renderer {
namespace {

using test::TestElement;
using test::TestTree;
using Kind = SelectorParseErrorKind;

// Drives the selector parser, the matcher and the tree queries from tables of selectors and
// expected results. A selector is parsed into a shared list, the list is run over a tree, and the
// elements found become one string of ids, so a single comparison checks both the set and its
// order. Most tests share this page, while fragments, sibling positions and nesting get small
// trees of their own. The expected strings depend on the ids, attributes and sibling order here,
// so an edit to the page can shift answers in many tables.
constexpr char16_t kDocument[] =
    uR"(
<html id=html lang=en>
<head id=head><title id=title>T</title></head>
<body id=body class="Main page">
  <div id=d1 class="a b" title="Hello World" data-x="one two">
    <p id=p1 class=a>one</p>
    <p id=p2 lang=fr-CA>two</p>
    <span id=s1 class="ü 😀" xml:lang=de></span>
    <p id=p3><!-- only a comment --></p>
  </div>
  <ul id=list><li id=li1>1</li><li id=li2 class=odd>2</li><li id=li3>3</li><li id=li4>4</li><li id=li5>5</li></ul>
  <form id=f>
    <input id=cb type=checkbox checked>
    <input id=radio type=RADIO>
    <input id=text type=text required>
    <input id=ro type=text readonly>
    <input id=dis disabled>
    <textarea id=ta></textarea>
    <select id=sel><option id=o1>a</option><option id=o2 selected>b</option></select>
    <button id=btn disabled>go</button>
  </form>
  <a id=link href="/x">x</a><a id=anchor name=n>y</a>
  <svg id=svg viewBox="0 0 1 1"><foreignObject id=fo /><rect id=rect /></svg>
  <x-widget id=xw></x-widget>
</body>
</html>)";

// A failed parse is recorded with its text and message, and the test then goes on with whatever
// list the result holds. Select checks that list for null; the other callers dereference it
// straight away, so they need selectors that parse.
std::shared_ptr<const SelectorList> ParseOrDie(std::u16string_view text) {
  SelectorParseResult result = SelectorParser::Parse(text);
  EXPECT_TRUE(result.ok()) << UTF16ToUTF8(text) << ": "
                           << SelectorParseErrorMessage(result.error.kind);
  return result.list;
}

// The separator goes in only once something has been written, so no matches give an empty string
// and there is no space at either end of a normal list. An element with an empty id would add at
// most a space, so elements that a query can reach should have one.
std::string Ids(const std::vector<const SelectorElement*>& elements) {
  std::string ids;
  for (const SelectorElement* e : elements) {
    if (!ids.empty())
      ids += ' ';
    ids += UTF16ToUTF8(e->SelectorId());
  }
  return ids;
}

// querySelectorAll over the whole document, as ids in tree order.
std::string Select(const TestTree& tree,
                   std::u16string_view selector,
                   const MatchContext& context = {}) {
  // The parse failure is already recorded by now. The marker returned for a null list cannot be
  // mistaken for the empty string, which means a valid selector that matched nothing.
  auto list = ParseOrDie(selector);
  if (!list)
    return "(invalid)";
  return Ids(QuerySelectorAll(
      *list, SelectorQueryRoot::ForDocumentOrFragment(tree.first()), context));
}

class SelectorsTest : public testing::Test {
 protected:
  // GoogleTest constructs the fixture anew for each test, so no test sees another's tree. Element
  // pointers taken from it, such as a target or a focused element, last as long as that one test.
  std::unique_ptr<TestTree> tree_ = TestTree::Parse(kDocument);
};

// The ids are separated by single spaces and stand in tree order, whatever order the selector
// names them in. An empty string expects a valid selector with no match.
struct QueryCase {
  const char16_t* selector;
  const char* ids;
};

// Positions count sibling elements. For p + p the answer is p2 alone, since s1 stands between p2
// and p3. For :nth-child(-2n+5), n = 0, 1, 2 gives 5, 3 and 1. With an "of" list the filter comes
// first: "even of :not(.odd)" drops li2, leaves li1 li3 li4 li5, and takes the second and fourth
// of those, li3 and li5.
TEST_F(SelectorsTest, QuerySelectorAllFindsMatchesInTreeOrder) {
  // One space after a hex escape belongs to the escape, so \70, a space and 1 read as the name p1.
  // A [title~=] value that holds a space can never equal one word of the attribute, so 'Hello
  // World' finds nothing. For :lang() a range must end where a subtag ends: fr matches fr-CA, but
  // e does not match en. A p holding just a comment is still :empty, which is why p3 matches.
  const QueryCase kCases[] = {
      // Types: HTML names fold case, other namespaces' do not.
      {u"p", "p1 p2 p3"},
      {u"P", "p1 p2 p3"},
      {u"foreignObject", "fo"},
      {u"foreignobject", ""},
      {u"*|rect", "rect"},
      {u"|rect", ""},
      {u"svg > *", "fo rect"},
      // Ids and classes are case-sensitive outside quirks mode.
      {u"#p1", "p1"},
      {u"#P1", ""},
      {u"p#p1.a", "p1"},
      {u"#p1#p2", ""},
      {u".a", "d1 p1"},
      {u".a.b", "d1"},
      {u".main", ""},
      {u".Main.page", "body"},
      // Attributes: names fold case on HTML elements, values only with i or
      // for HTML's legacy list (type, lang, ...).
      {u"[title]", "d1"},
      {u"[TITLE]", "d1"},
      {u"[title='Hello World']", "d1"},
      {u"[title='hello world']", ""},
      {u"[title='hello world' i]", "d1"},
      {u"[title=\"hello world\" I]", "d1"},
      {u"[title~=World]", "d1"},
      {u"[title~='Hello World']", ""},
      {u"[title~='']", ""},
      {u"[data-x~=two]", "d1"},
      {u"[DATA-X~=two]", "d1"},
      {u"[lang|=fr]", "p2"},
      {u"[lang|=fr-CA]", "p2"},
      {u"[lang|=f]", ""},
      {u"[lang|=FR]", "p2"},
      {u"[title^=Hel]", "d1"},
      {u"[title^='']", ""},
      {u"[title$=rld]", "d1"},
      {u"[title$='']", ""},
      {u"[title*='o W']", "d1"},
      {u"[title*='']", ""},
      {u"[type=radio]", "radio"},
      {u"[type=radio s]", ""},
      {u"[type=RADIO s]", "radio"},
      {u"[type=CHECKBOX]", "cb"},
      {u"[lang]", "html p2"},
      {u"[|lang]", "html p2"},
      {u"[*|lang]", "html p2 s1"},
      {u"[viewBox]", "svg"},
      {u"[viewbox]", ""},
      // Combinators.
      {u"div p", "p1 p2 p3"},
      {u"body > p", ""},
      {u"div > p", "p1 p2 p3"},
      {u"p + p", "p2"},
      {u"p ~ p", "p2 p3"},
      {u"p ~ span", "s1"},
      {u"span + p", "p3"},
      {u"li + li + li", "li3 li4 li5"},
      {u"head ~ body", "body"},
      {u"#d1 ~ *", "list f link anchor svg xw"},
      {u"html > body > div > p:first-child", "p1"},
      {u"body a + a", "anchor"},
      {u"div\n>\tspan", "s1"},
      {u"ul :nth-child(2) ~ li", "li3 li4 li5"},
      {u"html p + span", "s1"},
      {u"body > * > li:first-child", "li1"},
      // Structural pseudo-classes.
      {u"li:first-child", "li1"},
      {u"li:last-child", "li5"},
      {u"li:only-child", ""},
      {u"title:only-child", "title"},
      {u":root:first-child", "html"},
      {u"li:nth-child(odd)", "li1 li3 li5"},
      {u"li:nth-child(EVEN)", "li2 li4"},
      {u"li:nth-child(-n+2)", "li1 li2"},
      {u"li:nth-child(3)", "li3"},
      {u"li:nth-child(n+4)", "li4 li5"},
      {u"li:nth-child(+n+4)", "li4 li5"},
      {u"li:nth-child(0n+0)", ""},
      {u"li:nth-child(-2n+5)", "li1 li3 li5"},
      {u"li:nth-child( 2n + 1 )", "li1 li3 li5"},
      {u"li:nth-child(2n- 1)", "li1 li3 li5"},
      {u"li:nth-child(2n-1)", "li1 li3 li5"},
      {u"li:nth-child(n- 4)", "li1 li2 li3 li4 li5"},
      {u"li:nth-child(-n-1)", ""},
      {u"li:nth-child(-n+ 3)", "li1 li2 li3"},
      {u"li:nth-last-child(1)", "li5"},
      {u"li:nth-last-child(-n+2)", "li4 li5"},
      {u"li:nth-child(1 of .odd)", "li2"},
      {u"li:nth-child(2 of .odd)", ""},
      {u"li:nth-child(even of :not(.odd))", "li3 li5"},
      {u"li:nth-last-child(1 of :not(.odd))", "li5"},
      {u"p:nth-of-type(2)", "p2"},
      {u"p:nth-last-of-type(1)", "p3"},
      {u"p:first-of-type", "p1"},
      {u"p:last-of-type", "p3"},
      {u"span:only-of-type", "s1"},
      {u"input:first-of-type", "cb"},
      {u"input:last-of-type", "dis"},
      {u"option:nth-last-of-type(2)", "o1"},
      {u"p:empty", "p3"},
      {u"span:empty", "s1"},
      {u"li:empty", ""},
      {u":root", "html"},
      {u"body:root", ""},
      // :not(), :is(), :where().
      {u"p:not(.a)", "p2 p3"},
      {u"p:not(.a, [lang])", "p3"},
      {u"p:not(:not(.a))", "p1"},
      {u"li:not(:nth-child(odd))", "li2 li4"},
      {u"p:not(div p)", ""},
      {u"li:not(ul > li)", ""},
      {u"body > :not(*)", ""},
      {u":is(#p1, #s1)", "p1 s1"},
      {u"div :where(span, .a)", "p1 s1"},
      {u":where(.a)", "d1 p1"},
      {u":is(ul, div) > :is(p, li):first-child", "p1 li1"},
      {u":is(div, ul) :is(p, li):nth-child(2)", "p2 li2"},
      // Forgiving: what :is() cannot read is dropped, not fatal.
      {u":is(p, ::before)", "p1 p2 p3"},
      // Pseudo-elements are valid and match nothing, as no element is one.
      {u"::before", ""},
      {u"p::after", ""},
      {u"p:before", ""},
      {u"p:FIRST-LINE, #p1", "p1"},
      {u":is(:unknown, #s1)", "s1"},
      {u":is()", ""},
      {u":where(, p,)", "p1 p2 p3"},
      // Links, forms and other states.
      {u":link", "link"},
      {u":any-link", "link"},
      {u"a:visited", ""},
      {u"a:hover", ""},
      {u":active", ""},
      {u":checked", "cb o2"},
      {u":disabled", "dis btn"},
      {u"input:enabled", "cb radio text ro"},
      {u":required", "text"},
      {u"input:optional", "cb radio ro dis"},
      {u":read-write", "text ta"},
      {u"input:read-only", "cb radio ro dis"},
      {u":indeterminate", ""},
      {u"body > :not(:defined)", "xw"},
      // :lang(): xml:lang, then lang, on the element or above it.
      {u":lang(fr)", "p2"},
      {u"p:lang(en)", "p1 p3"},
      {u"p:lang(fr-ca)", "p2"},
      {u"p:lang(\"fr\")", "p2"},
      {u"span:lang(de)", "s1"},
      {u"span:lang(en)", ""},
      {u"p:lang(en, fr)", "p1 p2 p3"},
      {u"p:lang(e)", ""},
      // Escapes, comments, non-ASCII and astral names.
      {u"#\\70 1", "p1"},
      {u"\\70 ", "p1 p2 p3"},
      {u"\\50", "p1 p2 p3"},
      {u".\\61", "d1 p1"},
      {u"[title=\"Hello\\20World\"]", "d1"},
      {u"[title=Hello\\ World]", "d1"},
      {u".ü", "s1"},
      {u".\\FC", "s1"},
      {u".\\fc  ", "s1"},
      {u".😀", "s1"},
      {u".\\1F600", "s1"},
      {u"p/* a comment */.a", "p1"},
      {u"  p.a  ", "p1"},
      // What is still open at the end closes there.
      {u"p:not(.a", "p2 p3"},
      {u"[title", "d1"},
      {u"[title='Hello World", "d1"},
      {u":is(p", "p1 p2 p3"},
      // Lists: each element once, in tree order.
      {u"li, p, .a", "d1 p1 p2 p3 li1 li2 li3 li4 li5"},
  };
  // EXPECT keeps the loop going after a mismatch, so one run reports all the failing rows, each
  // labelled with its selector.
  for (const QueryCase& c : kCases)
    EXPECT_EQ(Select(*tree_, c.selector), c.ids) << UTF16ToUTF8(c.selector);
}

// The kinds separate errors that look alike. A comma or combinator with nothing after it is
// kEmpty, while a combinator with nothing before it is kUnexpectedToken. A pseudo-class used in
// the wrong form, such as :hover() or a bare :nth-child, counts as unknown. In An+B a sign set
// apart by spaces needs a number without a sign of its own, so 2n + -1 fails. A bad selector
// inside "of" keeps its own kind and is not reported as kInvalidNth.
TEST_F(SelectorsTest, InvalidSelectorsSayWhy) {
  const struct {
    const char16_t* selector;
    Kind kind;
  } kCases[] = {
      {u"", Kind::kEmpty},
      {u"  ", Kind::kEmpty},
      {u",", Kind::kEmpty},
      {u"a,", Kind::kEmpty},
      {u",a", Kind::kEmpty},
      {u"a,,b", Kind::kEmpty},
      {u"a >", Kind::kEmpty},
      {u"> a", Kind::kUnexpectedToken},
      {u"a > > b", Kind::kUnexpectedToken},
      {u"a + ~ b", Kind::kUnexpectedToken},
      {u"#", Kind::kUnexpectedToken},
      {u"#1a", Kind::kUnexpectedToken},
      {u".1", Kind::kUnexpectedToken},
      {u".", Kind::kUnexpectedToken},
      {u"a.", Kind::kUnexpectedToken},
      {u"a | b", Kind::kUnexpectedToken},
      {u"div/**/span", Kind::kUnexpectedToken},
      {u"a)", Kind::kUnexpectedToken},
      {u"a]", Kind::kUnexpectedToken},
      {u"a{}", Kind::kUnexpectedToken},
      {u"a;", Kind::kUnexpectedToken},
      {u"a!", Kind::kUnexpectedToken},
      {u"@media", Kind::kUnexpectedToken},
      {u"<!--", Kind::kUnexpectedToken},
      {u"-->", Kind::kUnexpectedToken},
      {u"\"p\"", Kind::kUnexpectedToken},
      {u"a\\\nb", Kind::kUnexpectedToken},
      {u"[a='b\nc']", Kind::kInvalidAttribute},
      {u"[", Kind::kInvalidAttribute},
      {u"[]", Kind::kInvalidAttribute},
      {u"[*]", Kind::kInvalidAttribute},
      {u"[a=]", Kind::kInvalidAttribute},
      {u"[a=b c]", Kind::kInvalidAttribute},
      {u"[a=1]", Kind::kInvalidAttribute},
      {u"[a~ =b]", Kind::kInvalidAttribute},
      {u"[a=b x]", Kind::kInvalidAttribute},
      {u"[a=b i s]", Kind::kInvalidAttribute},
      {u"[a b]", Kind::kInvalidAttribute},
      {u"::x", Kind::kPseudoElement},
      {u"p::before.a", Kind::kPseudoElement},
      {u"p::before span", Kind::kPseudoElement},
      {u"::before::after", Kind::kPseudoElement},
      {u":not(::before)", Kind::kPseudoElement},
      {u":unknown", Kind::kUnknownPseudoClass},
      {u":-webkit-any(a)", Kind::kUnknownPseudoClass},
      {u":hover()", Kind::kUnknownPseudoClass},
      {u":nth-child", Kind::kUnknownPseudoClass},
      {u":not", Kind::kUnknownPseudoClass},
      {u": hover", Kind::kUnexpectedToken},
      {u":nth-child()", Kind::kInvalidNth},
      {u":nth-child(n+)", Kind::kInvalidNth},
      {u":nth-child(2 n)", Kind::kInvalidNth},
      {u":nth-child(+ 2n)", Kind::kInvalidNth},
      {u":nth-child(2n + -1)", Kind::kInvalidNth},
      {u":nth-child(2n - +1)", Kind::kInvalidNth},
      {u":nth-child(1.5)", Kind::kInvalidNth},
      {u":nth-child(1.0n)", Kind::kInvalidNth},
      {u":nth-child(--n)", Kind::kInvalidNth},
      {u":nth-child(+-n)", Kind::kInvalidNth},
      {u":nth-child(2m)", Kind::kInvalidNth},
      {u":nth-of-type(1 of p)", Kind::kInvalidNth},
      {u":nth-child(1 of)", Kind::kEmpty},
      {u":nth-child(1 of ::before)", Kind::kPseudoElement},
      {u":not()", Kind::kEmpty},
      {u":not(a,)", Kind::kEmpty},
      {u":lang()", Kind::kUnexpectedToken},
      {u":lang(en fr)", Kind::kUnexpectedToken},
      {u"ns|a", Kind::kUndeclaredPrefix},
      {u"[ns|a]", Kind::kUndeclaredPrefix},
  };
  for (const auto& c : kCases) {
    SelectorParseResult result = SelectorParser::Parse(c.selector);
    // Both checks run for each row, since a selector that parsed by mistake would also carry a
    // kind that tells what the parser thought of it.
    EXPECT_FALSE(result.ok()) << UTF16ToUTF8(c.selector);
    EXPECT_EQ(result.error.kind, c.kind) << UTF16ToUTF8(c.selector);
  }
}

TEST_F(SelectorsTest, ErrorOffsetPointsAtTheFault) {
  // In UTF-16 units, past an astral character.
  SelectorParseResult result = SelectorParser::Parse(u".😀 > :bogus");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error.kind, Kind::kUnknownPseudoClass);
  // The dot is unit 0, the emoji takes units 1 and 2, then come a space, the > at 4, another space
  // and the colon at 6. The offset is therefore that of the name after the colon, 7; counting code
  // points would give 6.
  EXPECT_EQ(result.error.offset, 7u);
}

TEST_F(SelectorsTest, DeclaredPrefixesNameNamespaces) {
  SelectorNamespaces namespaces;
  // A prefix is just a local name for a namespace URI, and matching compares the URIs. That is why
  // h|rect finds nothing: the rect element exists, but in the SVG namespace.
  namespaces.prefixes.emplace_back(u"svg", u"http://www.w3.org/2000/svg");
  namespaces.prefixes.emplace_back(u"h", std::u16string(kHtmlNamespace));
  const QueryCase kCases[] =
      {
          {u"svg|rect", "rect"},     {u"h|rect", ""},
          {u"svg|*", "svg fo rect"}, {u"h|ul", "list"},
          {u"[svg|viewBox]", ""},  // the attribute is in no namespace
      };
  for (const QueryCase& c : kCases) {
    SelectorParseResult result = SelectorParser::Parse(c.selector, &namespaces);
    // This has to be ASSERT, because the list is dereferenced in the next statement.
    ASSERT_TRUE(result.ok()) << UTF16ToUTF8(c.selector);
    EXPECT_EQ(
        Ids(QuerySelectorAll(
            *result.list,
            SelectorQueryRoot::ForDocumentOrFragment(tree_->first()), {})),
        c.ids)
        << UTF16ToUTF8(c.selector);
  }
  // Prefixes are compared exactly, unlike HTML type names: svg is declared, SVG is not, so the
  // parse fails.
  EXPECT_FALSE(SelectorParser::Parse(u"SVG|rect", &namespaces).ok());
}

TEST_F(SelectorsTest, DocumentKindDecidesCaseFolding) {
  MatchContext xml;
  // Outside an HTML document names compare exactly, so P and [TITLE] find nothing, while p still
  // works because the tree holds lower-case names. The special folding of values goes too: the
  // page says type=RADIO, and [type=radio] no longer matches it.
  xml.html_document = false;
  EXPECT_EQ(Select(*tree_, u"P", xml), "");
  EXPECT_EQ(Select(*tree_, u"p", xml), "p1 p2 p3");
  EXPECT_EQ(Select(*tree_, u"[TITLE]", xml), "");
  EXPECT_EQ(Select(*tree_, u"[type=radio]", xml), "");

  MatchContext quirks;
  // Quirks mode folds case for ids and classes and for nothing more here: the title value still
  // has to match exactly, as the last check shows.
  quirks.quirks_mode = true;
  EXPECT_EQ(Select(*tree_, u"#P1", quirks), "p1");
  EXPECT_EQ(Select(*tree_, u".main", quirks), "body");
  EXPECT_EQ(Select(*tree_, u"[title='hello world']", quirks), "");
}

TEST_F(SelectorsTest, TargetAndFocusComeFromTheDocument) {
  // A default context has neither target nor focus, so the three states match nothing rather than
  // failing.
  MatchContext context;
  EXPECT_EQ(Select(*tree_, u":target, :focus, :focus-within", context), "");
  context.target = tree_->ById(u"p2");
  context.focused = tree_->ById(u"text");
  EXPECT_EQ(Select(*tree_, u":target", context), "p2");
  EXPECT_EQ(Select(*tree_, u":focus", context), "text");
  // The focused input matches along with its ancestors up to html, and the result is in tree
  // order, so the outermost comes first.
  EXPECT_EQ(Select(*tree_, u":focus-within", context), "html body f text");
}

TEST_F(SelectorsTest, ElementQueriesMatchAgainstTheWholeTree) {
  // The root limits which elements may be returned, not which ones a selector may look at. In the
  // rows below, * + * leaves out p1, the first child, and ":scope + ul li" gives nothing because
  // those items lie outside d1 although the selector itself would match them.
  const TestElement* div = tree_->ById(u"d1");
  const QueryCase kCases[] = {
      {u":scope > p", "p1 p2 p3"},
      {u"body p", "p1 p2 p3"},  // body is above the root, still matched
      {u"div p", "p1 p2 p3"},   // and so is the root itself
      {u":scope", ""},          // descendants only
      {u":scope + ul li", ""},
      {u"li", ""},
      {u"* + *", "p2 s1 p3"},
  };
  for (const QueryCase& c : kCases) {
    auto list = ParseOrDie(c.selector);
    EXPECT_EQ(
        Ids(QuerySelectorAll(*list, SelectorQueryRoot::ForElement(*div), {})),
        c.ids)
        << UTF16ToUTF8(c.selector);
  }
  // The first match in tree order is p2 and not p1, since p1 has no p before it.
  auto first = ParseOrDie(u"p ~ *");
  EXPECT_EQ(QuerySelector(*first, SelectorQueryRoot::ForElement(*div), {}),
            tree_->ById(u"p2"));
  auto none = ParseOrDie(u"ul");
  EXPECT_EQ(QuerySelector(*none, SelectorQueryRoot::ForElement(*div), {}),
            nullptr);
  // From the document, :scope is the root element.
  EXPECT_EQ(Select(*tree_, u":scope"), "html");
  // With no element as query root, :scope falls back to html, so its child head can be reached
  // through it.
  EXPECT_EQ(Select(*tree_, u":scope > head"), "head");
}

TEST_F(SelectorsTest, QueryStaysUnderALeafOrLastRoot) {
  // Walking on from the root's last descendant must not leave the root.
  auto any = ParseOrDie(u"*");
  // The svg has a following sibling, the x-widget, so a walk that went on past rect would add xw
  // to this result.
  EXPECT_EQ(Ids(QuerySelectorAll(
                *any, SelectorQueryRoot::ForElement(*tree_->ById(u"svg")), {})),
            "fo rect");
  // This root has no children and is the last element in the page, so the walk has nothing to
  // enter and must also cope with no next sibling.
  EXPECT_EQ(Ids(QuerySelectorAll(
                *any, SelectorQueryRoot::ForElement(*tree_->ById(u"xw")), {})),
            "");
  // Also a root without child elements, but here more of the page follows its parent: climbing out
  // of li5 would reach the form.
  EXPECT_EQ(Ids(QuerySelectorAll(
                *any, SelectorQueryRoot::ForElement(*tree_->ById(u"li5")), {})),
            "");
}

TEST_F(SelectorsTest, MatchesAndClosest) {
  const TestElement* p1 = tree_->ById(u"p1");
  // The selector is tried on p1 twice, once for p1 alone and once climbing from p1 through its
  // ancestors, so a row that matches must name p1 itself as the closest.
  const struct {
    const char16_t* selector;
    bool matches;
    const char* closest;  // id, or "" for none
  } kCases[] = {
      {u"p", true, "p1"},
      {u"div", false, "d1"},
      {u":scope", true, "p1"},
      {u":not(:scope)", false, "d1"},
      {u"div > :first-child", true, "p1"},
      {u"body > *", false, "d1"},
      {u"ul", false, ""},
      {u":root", false, "html"},
      {u"html :scope", true, "p1"},
  };
  for (const auto& c : kCases) {
    auto list = ParseOrDie(c.selector);
    EXPECT_EQ(MatchesSelectors(*list, *p1, {}), c.matches)
        << UTF16ToUTF8(c.selector);
    // While the search climbs, :scope goes on meaning p1, the element it started from. So
    // :not(:scope) stops at d1; if :scope moved along with the climb, that row would find nothing.
    const SelectorElement* closest = Closest(*list, *p1, {});
    EXPECT_EQ(closest ? UTF16ToUTF8(closest->SelectorId()) : "", c.closest)
        << UTF16ToUTF8(c.selector);
  }
}

TEST_F(SelectorsTest, FragmentsHaveNoRoot) {
  // The top level holds three siblings with no parent element. They still count as each other's
  // siblings, so a is a :first-child and d follows the div, but none of them is :root, and :scope
  // has no root element to fall back on.
  auto fragment =
      TestTree::Parse(u"<p id=a></p><div id=b><p id=c></p></div><p id=d></p>",
                      TestTree::Kind::kFragment);
  const QueryCase kCases[] = {
      {u":root", ""},        {u":scope", ""},          {u"p", "a c d"},
      {u"p + *", "b"},       {u":first-child", "a c"}, {u"div ~ p", "d"},
      {u":only-child", "c"},
  };
  for (const QueryCase& c : kCases)
    EXPECT_EQ(Select(*fragment, c.selector), c.ids) << UTF16ToUTF8(c.selector);
  auto paragraphs = ParseOrDie(u"p");
  EXPECT_EQ(
      QuerySelector(*paragraphs,
                    SelectorQueryRoot::ForDocumentOrFragment(fragment->first()),
                    {}),
      fragment->ById(u"a"));
}

// A position cache that skipped or misplaced one element would show as a
// difference between matching the siblings in one query (which reuses
// positions) and matching each alone.
TEST_F(SelectorsTest, NthPositionsAgreeInOneQueryAndAlone) {
  std::u16string markup = u"<div id=root>";
  for (int i = 1; i <= 12; ++i) {
    // Every third element is a p and every fourth has class x, so e12 is both. The two rhythms
    // make an element's place among all siblings, among its type and among :not(.x) differ, and a
    // count taken from the wrong group shows up.
    const char16_t* tag = i % 3 == 0 ? u"p" : u"li";
    std::u16string id = UTF8ToUTF16("e" + std::to_string(i));
    markup += u"<" + std::u16string(tag) + u" id=" + id +
              (i % 4 == 0 ? u" class=x" : u"") + u"></" + tag + u">";
  }
  markup += u"</div>";
  auto flat = TestTree::Parse(markup);
  const TestElement* root = flat->ById(u"root");
  for (const char16_t* pseudo : {u":nth-child", u":nth-last-child",
                                 u":nth-of-type", u":nth-last-of-type"}) {
    // The ranges take in negative, zero and positive steps with offsets below, at and above the
    // first position: 7 steps by 8 offsets, 56 formulas for each pseudo-class.
    for (int a = -3; a <= 3; ++a) {
      for (int b = -2; b <= 5; ++b) {
        // A negative offset brings its own minus sign, so a plus is added just for zero and above:
        // a = 2 gives 2n-1 for b = -1 and 2n+3 for b = 3.
        std::u16string anb = UTF8ToUTF16(
            std::to_string(a) + "n" + (b < 0 ? "" : "+") + std::to_string(b));
        std::vector<std::u16string> texts = {std::u16string(pseudo) + u"(" +
                                             anb + u")"};
        std::u16string_view name(pseudo);
        // The of-type forms do not accept an "of" list and would fail to parse with kInvalidNth,
        // so the filtered variant is made for the child forms alone.
        if (name == u":nth-child" || name == u":nth-last-child") {
          texts.push_back(std::u16string(pseudo) + u"(" + anb +
                          u" of :not(.x))");
        }
        for (const std::u16string& text : texts) {
          auto list = ParseOrDie(text);
          std::vector<const SelectorElement*> alone;
          // The tree under root is one level deep, so its children are the same set that the query
          // visits, in the same order, and the two strings can be compared directly.
          for (const auto& child : root->children()) {
            if (MatchesSelectors(*list, *child, {}))
              alone.push_back(child.get());
          }
          EXPECT_EQ(Ids(QuerySelectorAll(
                        *list, SelectorQueryRoot::ForElement(*root), {})),
                    Ids(alone))
              << UTF16ToUTF8(text);
        }
      }
    }
  }
  // And the positions themselves, counted by hand.
  EXPECT_EQ(Select(*flat, u"#root > :nth-child(3n)"), "e3 e6 e9 e12");
  // The li elements are e1 e2 e4 e5 e7 e8 e10 e11; the first, third, fifth and seventh of them are
  // e1, e4, e7 and e10.
  EXPECT_EQ(Select(*flat, u"li:nth-of-type(2n+1)"), "e1 e4 e7 e10");
  EXPECT_EQ(Select(*flat, u"p:nth-last-of-type(1)"), "e12");
  // Counted from the end, e12 has class x and is passed over, so e11 is first and e10 second.
  EXPECT_EQ(Select(*flat, u":nth-last-child(2 of :not(.x))"), "e10");
  EXPECT_EQ(Select(*flat, u"#root > :nth-child(-n+3 of .x)"), "e4 e8 e12");
}

TEST_F(SelectorsTest, HugeAnPlusBClamps) {
  // With n = 0 the formula gives 1, and the next step lies far beyond the last sibling. A step
  // that wrapped round to a small number would pick up further items.
  EXPECT_EQ(Select(*tree_, u"li:nth-child(99999999999999999999n+1)"), "li1");
  EXPECT_EQ(Select(*tree_, u"li:nth-child(-99999999999999999999n+2)"), "li2");
  // The offset is hugely negative and the step is 1, so each position from 1 up is reached for
  // some n. The distance from the offset to a position must not overflow when this is worked out.
  EXPECT_EQ(Select(*tree_, u"li:nth-child(n-99999999999999999999)"),
            "li1 li2 li3 li4 li5");
  // An+B takes integers, and a number written with an exponent is not one, even where its value is
  // whole.
  EXPECT_FALSE(SelectorParser::Parse(u"li:nth-child(1e3)").ok());
}

TEST_F(SelectorsTest, DepthPastTheLimitIsRefusedNotOverflowed) {
  // Builds a balanced nest: an open of :not( with depth 2 gives :not(:not(p)). Each opening adds
  // one level for the parser to descend.
  auto nest = [](const std::u16string& open, int depth) {
    std::u16string text;
    for (int i = 0; i < depth; ++i)
      text += open;
    text += u"p";
    for (int i = 0; i < depth; ++i)
      text += u")";
    return text;
  };
  // A moderate depth has to go on working, so the limit cannot simply be lowered below this.
  EXPECT_TRUE(SelectorParser::Parse(nest(u":not(", 40)).ok());
  EXPECT_EQ(SelectorParser::Parse(nest(u":not(", 5000)).error.kind,
            Kind::kTooComplex);
  // A forgiving list does not forgive this.
  EXPECT_EQ(SelectorParser::Parse(nest(u":is(", 5000)).error.kind,
            Kind::kTooComplex);
  std::u16string chain;
  for (int i = 0; i < 5000; ++i)
    chain += u"p ";
  // A chain uses no brackets at all, so the limit has to count compounds joined by combinators as
  // well as nested lists.
  EXPECT_EQ(SelectorParser::Parse(chain).error.kind, Kind::kTooComplex);
  // Matching the subject's :is() returns before walking outwards, but one
  // on the leftmost compound recurses on top of the whole chain.
  std::u16string chain_then_nest;
  std::u16string nest_then_chain = nest(u":is(", 100);
  for (int i = 0; i < 100; ++i) {
    chain_then_nest += u"p ";
    nest_then_chain += u" p";
  }
  chain_then_nest += nest(u":is(", 100);
  EXPECT_TRUE(SelectorParser::Parse(chain_then_nest).ok());
  // Both strings have 100 nested levels and 100 further p compounds and differ in their order
  // alone, so a limit on either count by itself would treat them the same.
  EXPECT_EQ(SelectorParser::Parse(nest_then_chain).error.kind,
            Kind::kTooComplex);
}

// Each level counts its siblings by the level inside it: without deciding
// each (level, element) once, every level multiplies the time (3.6 times
// here: 20 levels would run for days).
TEST_F(SelectorsTest, NestedOfSelectorsStayPolynomial) {
  auto list = TestTree::Parse(
      u"<ul><li id=a></li><li id=b></li><li id=c></li><li id=d></li>"
      u"<li id=e></li><li id=f></li><li id=g></li><li id=h></li></ul>");
  std::u16string text = u"li";
  // The loop wraps the text 20 times. Since n+1 accepts each position from 1 up, a wrapper keeps
  // exactly what its inner selector matched, so all eight items must come out at the end.
  for (int i = 0; i < 20; ++i)
    text = u":nth-last-child(n+1 of " + text + u")";
  EXPECT_EQ(Select(*list, text), "a b c d e f g h");
  // The inner selector keeps a, c, e and g, and the second of those is c.
  EXPECT_EQ(Select(*list, u":nth-child(2 of :nth-child(odd of li))"), "c");
}

TEST(SelectorCacheTest, ParsesEachTextOnceWhileRecentlyUsed) {
  // With room for two entries, the third distinct text has to push one out, which makes the order
  // of use visible.
  SelectorCache cache(2);
  auto a = cache.Parse(u"a").list;
  // Equal pointers show that the same parsed list was handed back, which comparing contents would
  // not prove.
  EXPECT_EQ(cache.Parse(u"a").list, a);
  auto b = cache.Parse(u"b").list;
  EXPECT_EQ(cache.Parse(u"a").list, a);  // a is now the most recent
  cache.Parse(u"c");                     // so b goes
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.Parse(u"a").list, a);
  // The test still holds the old list in b, so its memory cannot be reused and a different pointer
  // really does mean a second parse.
  EXPECT_NE(cache.Parse(u"b").list, b);
  // The list outlives its eviction for whoever holds it.
  ASSERT_TRUE(b);
  EXPECT_EQ(b->selectors.size(), 1u);

  SelectorParseResult bad = cache.Parse(u"::x");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(cache.Parse(u"::x").error.kind, Kind::kPseudoElement);

  // One unit over the limit. Such a text still parses, but it is not kept, so two calls give two
  // lists. Both temporaries live until the comparison ends, so their addresses cannot coincide.
  std::u16string huge(SelectorCache::kMaxCachedLength + 1, u'a');
  EXPECT_TRUE(cache.Parse(huge).ok());
  EXPECT_NE(cache.Parse(huge).list, cache.Parse(huge).list);
}

}  // namespace
}  // namespace velto::renderer
