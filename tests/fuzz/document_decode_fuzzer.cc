// Any bytes a server may send as a document, decoded in any encoding the
// page or its response may name: the text is always well-formed UTF-8 (what
// gumbo and the engines are given), a BOM-less decode of UTF-8 keeps
// well-formed input as it was, and the result is read into a document.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/encoding/text_decoder.h"
#include "platform/renderer/html/document_tree_builder.h"
#include "platform/renderer/html/html_encoding.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using velto::renderer::TextEncoding;

constexpr TextEncoding kEncodings[] = {
    TextEncoding::kUtf8,     TextEncoding::kUtf16Le, TextEncoding::kUtf16Be,
    TextEncoding::kGbk,      TextEncoding::kGb18030, TextEncoding::kBig5,
    TextEncoding::kShiftJis, TextEncoding::kEucKr,   TextEncoding::kWindows1252,
};

bool IsWellFormedUtf8(const std::string& text) {
  return velto::UTF16ToUTF8(velto::UTF8ToUTF16(text)) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const size_t pick =
      provider.ConsumeIntegralInRange<size_t>(0, std::size(kEncodings));
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  // The last pick stands for a response that names no charset.
  const std::optional<TextEncoding> transport =
      pick < std::size(kEncodings) ? std::optional(kEncodings[pick])
                                   : std::nullopt;
  const velto::renderer::DecodedText html =
      velto::renderer::DecodeHtml(bytes, transport);
  FUZZ_CHECK(IsWellFormedUtf8(html.utf8));
  velto::renderer::dom::DocumentTreeBuilder(
      velto::renderer::dom::Document::Create(), html.utf8)
      .RunToEnd();

  for (TextEncoding encoding : kEncodings) {
    const std::string text =
        velto::renderer::DecodeWithoutByteOrderMark(bytes, encoding);
    FUZZ_CHECK(IsWellFormedUtf8(text));
    if (encoding == TextEncoding::kUtf8 && IsWellFormedUtf8(bytes))
      FUZZ_CHECK(text == bytes);
  }
  return 0;
}
