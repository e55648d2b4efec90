// The document tree: a page of 200 or 10,000 elements built from its markup
// (gumbo's parse and the tree from it), gumbo's parse alone for reference,
// and the page serialized again (innerHTML of the document).
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/html_serializer.h"
#include "platform/renderer/html/document_tree_builder.h"

namespace {

using velto::renderer::dom::Document;
using velto::renderer::dom::DocumentTreeBuilder;

// A page of about |elements| elements in blocks of ten, as pages are:
// classes, ids, data attributes, links, text and lists.
std::string Page(int elements) {
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=utf-8><title>Live</title>"
      "<link rel=stylesheet href=/s.css><script src=/a.js></script></head>"
      "<body>";
  for (int i = 0; elements > 10 * i + 6; ++i) {
    const std::string n = std::to_string(i);
    for (const std::string& part :
         {std::string("<div class=\"item card\" id=\"item-"), n,
          std::string("\" data-index=\""), n, std::string("\"><h2>Title "), n,
          std::string("</h2><p>Some text with <a href=\"/x/"), n,
          std::string(
              "\">a link</a> and <b>bold</b> <i>words</i>.</p><ul><li>one"
              "</li><li>two</li></ul><img src=\"/i/"),
          n, std::string(".png\" alt=\"\"></div>\n")}) {
      page += part;
    }
  }
  page += "</body></html>";
  return page;
}

CefRefPtr<Document> Build(const std::string& markup) {
  CefRefPtr<Document> document = Document::Create();
  document->set_scripting_enabled(true);
  DocumentTreeBuilder builder(document, markup);
  builder.RunToEnd();
  return document;
}

void BM_DomBuildDocument(benchmark::State& state) {
  const std::string markup = Page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CefRefPtr<Document> document = Build(markup);
    benchmark::DoNotOptimize(document.get());
  }
  state.SetBytesProcessed(state.iterations() * markup.size());
}
BENCHMARK(BM_DomBuildDocument)->Arg(200)->Arg(10000);

void BM_DomGumboParseOnly(benchmark::State& state) {
  const std::string markup = Page(static_cast<int>(state.range(0)));
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  for (auto _ : state) {
    GumboOutput* output =
        gumbo_parse_with_options(&options, markup.data(), markup.size());
    benchmark::DoNotOptimize(output);
    gumbo_destroy_output(&options, output);
  }
}
BENCHMARK(BM_DomGumboParseOnly)->Arg(200)->Arg(10000);

void BM_DomSerializeDocument(benchmark::State& state) {
  CefRefPtr<Document> document = Build(Page(static_cast<int>(state.range(0))));
  size_t bytes = 0;
  for (auto _ : state) {
    std::u16string html = velto::renderer::dom::SerializeChildren(*document);
    bytes = html.size() * sizeof(char16_t);
    benchmark::DoNotOptimize(html.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DomSerializeDocument)->Arg(200)->Arg(10000);

}  // namespace
