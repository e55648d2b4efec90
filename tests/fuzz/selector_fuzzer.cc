// Any text as a selector list: parsing ends in a list or an error that
// points inside the text, and a list matches the same elements of a small
// document whether one query walks them all (reusing sibling positions) or
// each element is matched afresh.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderer/dom/selectors/selector_matcher.h"
#include "platform/renderer/dom/selectors/selector_parser.h"
#include "platform/renderer/dom/selectors/selector_query.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/selector_test_tree.h"

namespace {

using velto::renderer::MatchContext;
using velto::renderer::SelectorElement;
using velto::renderer::SelectorMatcher;
using velto::renderer::SelectorParser;
using velto::renderer::SelectorQueryRoot;

const velto::test::TestTree& Document() {
  static const auto* tree = velto::test::TestTree::Parse(
                                uR"(
<html lang=en><head><title>t</title></head>
<body class="a B"><div id=d class="a b" title="x y"><p id=p1>1</p><p/>
<span xml:lang=fr class=a></span><p><!--c--></p></div>
<ul><li>1</li><li class=a>2</li><li>3</li><li id=l4>4</li></ul>
<form><input type=checkbox checked><input type=text required disabled>
<select><option selected>a</option></select></form>
<a href=/x>x</a><svg viewBox="0 0 1 1"><rect/><foreignObject/></svg>
<x-y></x-y></body></html>)")
                                .release();
  return *tree;
}

void Walk(const SelectorElement* e, std::vector<const SelectorElement*>* out) {
  for (; e; e = e->SelectorNextSibling()) {
    out->push_back(e);
    Walk(e->SelectorFirstChild(), out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes a unit, so that lone surrogates and NUL come up too.
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  auto result = SelectorParser::Parse(text);
  if (!result.ok()) {
    FUZZ_CHECK(result.error.offset <= text.size());
    return 0;
  }
  const auto& tree = Document();
  MatchContext context;
  context.target = tree.ById(u"p1");
  context.focused = tree.ById(u"l4");
  auto root = SelectorQueryRoot::ForDocumentOrFragment(tree.first());
  auto found = velto::renderer::QuerySelectorAll(*result.list, root, context);

  std::vector<const SelectorElement*> all;
  Walk(tree.first(), &all);
  std::vector<const SelectorElement*> alone;
  for (const SelectorElement* e : all) {
    SelectorMatcher matcher(context, nullptr);
    if (matcher.Matches(*result.list, *e))
      alone.push_back(e);
  }
  FUZZ_CHECK(found == alone);
  FUZZ_CHECK(velto::renderer::QuerySelector(*result.list, root, context) ==
             (found.empty() ? nullptr : found.front()));
  return 0;
}
