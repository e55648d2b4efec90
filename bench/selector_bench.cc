// Selector queries over a 10,000-element document: the parse (cached and
// not) and querySelectorAll / querySelector / closest with the selectors
// pages use most (an id, a class, descendant chains, :nth-child, :not).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/renderer/dom/selectors/selector_cache.h"
#include "platform/renderer/dom/selectors/selector_parser.h"
#include "platform/renderer/dom/selectors/selector_query.h"
#include "tests/support/selector_test_tree.h"

namespace {

using velto::renderer::MatchContext;
using velto::renderer::SelectorCache;
using velto::renderer::SelectorList;
using velto::renderer::SelectorParser;
using velto::renderer::SelectorQueryRoot;
using velto::test::TestElement;
using velto::test::TestTree;

std::unique_ptr<TestElement> Html(const char16_t* name) {
  return std::make_unique<TestElement>(
      name, std::u16string(velto::renderer::kHtmlNamespace));
}

std::u16string Number(int n) {
  // Decimal digits are ASCII, so widening each char on its own gives valid UTF-16.
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// html > body > 100 div.section, each an h1 and a ul of 24 li.item, each
// with an a, a span.label and an em: 10,002 elements, 7 deep.
const TestTree& Document() {
  // Built once, on first use, and shared by the benchmarks that query it. The release() below
  // gives up ownership for good, so the tree lives until the process ends and its construction
  // stays out of the timed loops.
  static const TestTree* tree = [] {
    TestTree* document = TestTree::Parse(u"").release();
    TestElement* html = document->AppendTopLevel(Html(u"html"));
    TestElement* body = html->AppendChild(Html(u"body"));
    for (int s = 0; s < 100; ++s) {
      TestElement* section = body->AppendChild(Html(u"div"));
      // Not u"s" + Number(s): gcc 12 at -O3 takes that for an overlapping
      // copy (-Wrestrict).
      std::u16string id = u"s";
      id += Number(s);
      section->SetAttribute(u"", u"id", id);
      section->SetAttribute(u"", u"class", u"section main");
      section->AppendChild(Html(u"h1"))->AppendText(u"title");
      TestElement* list = section->AppendChild(Html(u"ul"));
      for (int i = 0; i < 24; ++i) {
        TestElement* item = list->AppendChild(Html(u"li"));
        // A zero remainder picks the second string: items 0, 5, 10, 15 and 20 of each list also
        // get the class first.
        item->SetAttribute(u"", u"class", i % 5 ? u"item" : u"item first");
        // Items 0, 7, 14 and 21 carry data-x, which makes 400 in the document.
        if (i % 7 == 0)
          item->SetAttribute(u"", u"data-x", Number(i));
        TestElement* link = item->AppendChild(Html(u"a"));
        link->SetAttribute(u"", u"href", (i % 2 ? u"/x/" : u"/y/") + Number(i));
        item->AppendChild(Html(u"span"))->SetAttribute(u"", u"class", u"label");
        // The em has to stay the third child of its item, because BM_Closest reaches it by index.
        item->AppendChild(Html(u"em"));
      }
    }
    return document;
  }();
  return *tree;
}

// Aborts on a selector that does not parse, so that a typo cannot pass for a very fast query.
std::shared_ptr<const SelectorList> Parse(const char16_t* text) {
  auto result = SelectorParser::Parse(text);
  if (!result.ok())
    std::abort();
  return result.list;
}

// The benchmark argument is an index into this table. Expected counts follow from Document():
// .label finds 2,400 elements and .nothing finds none. The :is() query finds 4,000, the span and
// em of the 2,000 items without data-x. The last one finds 300, as item 0 has no earlier sibling
// to satisfy the ~.
const char16_t* const kQueries[] = {
    u"#s57",
    u".label",
    u".nothing",
    u"div span",
    u"li:nth-child(odd)",
    u"body div li a + span",
    u"div.section > ul > li.item:nth-child(2n+1) a[href^='/y']",
    u":is(.label, em):not([data-x] *)",
    u"ul > li:not(.first) ~ li[data-x]",
};

void BM_QuerySelectorAll(benchmark::State& state) {
  const TestTree& document = Document();
  auto list = Parse(kQueries[state.range(0)]);
  // The queries are plain ASCII, so narrowing them unit by unit into the label loses nothing.
  state.SetLabel(std::string(
      kQueries[state.range(0)],
      kQueries[state.range(0)] +
          std::char_traits<char16_t>::length(kQueries[state.range(0)])));
  MatchContext context;
  size_t found = 0;
  for (auto _ : state) {
    auto elements = velto::renderer::QuerySelectorAll(
        *list, SelectorQueryRoot::ForDocumentOrFragment(document.first()),
        context);
    found = elements.size();
    benchmark::DoNotOptimize(elements.data());
  }
  // Shows the match count beside the timing, so a change in results is not mistaken for a change
  // in speed.
  state.counters["found"] = static_cast<double>(found);
}
// DenseRange includes its upper bound, hence the - 1.
BENCHMARK(BM_QuerySelectorAll)->DenseRange(0, std::size(kQueries) - 1);

void BM_QuerySelectorLastSection(benchmark::State& state) {
  const TestTree& document = Document();
  // The matches all lie in the last of the 100 sections, so a walk in document order passes the
  // other 99 first.
  auto list = Parse(u"#s99 em");
  for (auto _ : state) {
    benchmark::DoNotOptimize(velto::renderer::QuerySelector(
        *list, SelectorQueryRoot::ForDocumentOrFragment(document.first()), {}));
  }
}
BENCHMARK(BM_QuerySelectorLastSection);

void BM_Closest(benchmark::State& state) {
  const TestTree& document = Document();
  // From the section: child 1 is the ul, child 23 its last li, child 2 that item's em. These
  // indexes must follow the shape Document() builds.
  const TestElement* em =
      document.ById(u"s99")->children()[1]->children()[23]->children()[2].get();
  // The match is three parents up from the em, past the li and the ul.
  auto list = Parse(u"div.section[id^=s]");
  for (auto _ : state)
    benchmark::DoNotOptimize(velto::renderer::Closest(*list, *em, {}));
}
BENCHMARK(BM_Closest);

constexpr char16_t kComplex[] =
    u"div.section > ul > li.item:nth-child(2n+1) a[href^='/y'], "
    u":is(.label, em):not([data-x] *)";

void BM_ParseSelector(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(SelectorParser::Parse(kComplex));
}
BENCHMARK(BM_ParseSelector);

void BM_ParseSelectorCached(benchmark::State& state) {
  // Lives outside the loop so that its entries can outlast an iteration; declared inside, each
  // call would meet an empty cache.
  SelectorCache cache;
  for (auto _ : state)
    benchmark::DoNotOptimize(cache.Parse(kComplex));
}
BENCHMARK(BM_ParseSelectorCached);

}  // namespace
