// The executable's error page for any URL, error text and code, through
// SimpleHandler::OnLoadError into a frame that records what it is given.
#include <fuzzer/FuzzedDataProvider.h>
#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "libcef_renderer/simple_handler.h"
#include "platform/common/string_util.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/recording_frame.h"

namespace {

using velto::test::RecordingFrame;

// The values cef_errorcode_t can hold: its enumerators run from -501 to 0.
constexpr int kLowestCode = -512;
constexpr int kHighestCode = 511;

std::string ShowPage(CefRefPtr<SimpleHandler> handler,
                     int code,
                     const CefString& text,
                     const CefString& url) {
  CefRefPtr<RecordingFrame> frame(new RecordingFrame());
  handler->OnLoadError(nullptr, frame, static_cast<cef_errorcode_t>(code), text,
                       url);
  if (code == ERR_ABORTED) {
    FUZZ_CHECK(frame->loaded().empty());
    return std::string();
  }
  FUZZ_CHECK(frame->loaded().size() == 1);
  FUZZ_CHECK(frame->loaded()[0].second == url);
  return frame->loaded()[0].first;
}

size_t Count(std::string_view text, char c) {
  size_t n = 0;
  for (const char x : text)
    n += x == c;
  return n;
}

// Every '&' starts one of the references the page writes for outside text.
bool AmpersandsStartReferences(std::string_view page) {
  constexpr std::string_view kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;",
                                              "&#39;"};
  for (size_t at = page.find('&'); at != std::string_view::npos;
       at = page.find('&', at + 1)) {
    bool known = false;
    for (const std::string_view reference : kReferences)
      known |= page.substr(at, reference.size()) == reference;
    if (!known)
      return false;
  }
  return true;
}

// Text as HTML reads it when written as is: line breaks become LF, NUL is
// dropped, and gumbo shows U+FFFD for the code points HTML calls parse errors
// (controls other than whitespace, noncharacters). None of these is markup.
std::string AsHtmlReadsIt(const std::string& text) {
  const std::wstring in = velto::UTF8ToWide(text);
  std::wstring out;
  for (size_t i = 0; i < in.size(); ++i) {
    const char32_t c = static_cast<char32_t>(in[i]);
    if (c == '\r') {
      out.push_back(L'\n');
      if (i + 1 < in.size() && in[i + 1] == L'\n')
        ++i;
    } else if (c == 0) {
      continue;
    } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f') ||
               (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) ||
               (c & 0xFFFE) == 0xFFFE) {
      out.push_back(L'\uFFFD');
    } else {
      out.push_back(in[i]);
    }
  }
  return velto::WideToUTF8(out);
}

void CollectElements(const GumboNode* node,
                     std::vector<const GumboNode*>* elements) {
  if (node->type != GUMBO_NODE_ELEMENT)
    return;
  elements->push_back(node);
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    CollectElements(static_cast<const GumboNode*>(children.data[i]), elements);
}

void CollectText(const GumboNode* node, std::string* text) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
    *text += node->v.text.text;
    return;
  }
  if (node->type != GUMBO_NODE_ELEMENT)
    return;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    CollectText(static_cast<const GumboNode*>(children.data[i]), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  FuzzedDataProvider provider(data, size);
  const int code = provider.ConsumeIntegralInRange(kLowestCode, kHighestCode);
  // gumbo reads UTF-8, so the inputs are compared as the page carries them.
  const CefString url(provider.ConsumeRandomLengthString());
  const CefString text(provider.ConsumeRemainingBytesAsString());
  const std::string page = ShowPage(handler, code, text, url);
  if (code == ERR_ABORTED)
    return 0;

  // The inputs add no markup: the page has as many of each markup character
  // as the page for empty inputs.
  const std::string bare = ShowPage(handler, code, CefString(), CefString());
  for (const char c : {'<', '>', '"', '\''})
    FUZZ_CHECK(Count(page, c) == Count(bare, c));
  FUZZ_CHECK(AmpersandsStartReferences(page));

  // Parsed as a browser parses it: html, head, body and one h2 that reads
  // the inputs as they are.
  GumboOutput* output =
      gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
  std::vector<const GumboNode*> elements;
  CollectElements(output->root, &elements);
  FUZZ_CHECK(elements.size() == 4);
  FUZZ_CHECK(elements[3]->v.element.tag == GUMBO_TAG_H2);
  std::string shown;
  CollectText(elements[3], &shown);
  const std::string expected =
      "Failed to load URL " + AsHtmlReadsIt(url.ToString()) + " with error " +
      AsHtmlReadsIt(text.ToString()) + " (" + std::to_string(code) + ").";
  if (shown != expected) {
    std::fprintf(stderr, "page: %s\nshows: %s\nnot: %s\n", page.c_str(),
                 shown.c_str(), expected.c_str());
    FUZZ_CHECK(shown == expected);
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return 0;
}
