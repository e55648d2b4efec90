// What decoding adds to reading a document: a page of markup and Chinese
// text (about 64 KiB) decoded as UTF-8 (a validation pass) and as GBK
// (split here, converted by iconv), against reading the same text into a
// document's tree.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/encoding/text_decoder.h"
#include "platform/renderer/html/document_tree_builder.h"
#include "platform/renderer/html/html_encoding.h"

namespace {

using velto::renderer::TextEncoding;

// 直播间 主播 in UTF-8 and in GBK.
constexpr char kUtf8Words[] = "直播间 主播";
constexpr char kGbkWords[] = "\xD6\xB1\xB2\xA5\xBC\xE4 \xD6\xF7\xB2\xA5";

std::string Page(const char* words) {
  std::string page = "<!doctype html><html><head><title>";
  page += words;
  page += "</title></head><body>";
  while (page.size() < 64 * 1024) {
    page += "<div class=\"room\"><a href=\"/room/1\">";
    page += words;
    page += "</a><span>";
    page += words;
    page += words;
    page += "</span></div>\n";
  }
  return page + "</body></html>";
}

void BM_DecodeDocument(benchmark::State& state,
                       const char* words,
                       TextEncoding encoding) {
  const std::string page = Page(words);
  for (auto _ : state)
    benchmark::DoNotOptimize(velto::renderer::DecodeHtml(page, encoding));
  state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK_CAPTURE(BM_DecodeDocument, utf8, kUtf8Words, TextEncoding::kUtf8);
BENCHMARK_CAPTURE(BM_DecodeDocument, gbk, kGbkWords, TextEncoding::kGbk);

void BM_ParseDocument(benchmark::State& state) {
  const std::string page = Page(kUtf8Words);
  for (auto _ : state) {
    CefRefPtr<velto::renderer::dom::Document> document =
        velto::renderer::dom::Document::Create();
    velto::renderer::dom::DocumentTreeBuilder(document, page).RunToEnd();
    benchmark::DoNotOptimize(document->first_child());
  }
  state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ParseDocument);

}  // namespace
