// The text encodings a document or script may come in, by the Encoding
// Standard's names and labels.
#ifndef PLATFORM_RENDERER_ENCODING_TEXT_ENCODING_H_
#define PLATFORM_RENDERER_ENCODING_TEXT_ENCODING_H_

#include <optional>
#include <string_view>

namespace velto::renderer {

enum class TextEncoding {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kGbk,
  kGb18030,
  kBig5,
  kShiftJis,
  kEucKr,
  kWindows1252,
};

// The encoding's name, as document.characterSet reports it ("UTF-8",
// "GBK", "Shift_JIS", ...).
std::string_view EncodingName(TextEncoding encoding);

// The encoding a label names ("gb2312" is GBK, "latin1" windows-1252),
// ignoring ASCII case and surrounding whitespace; nullopt for a label of an
// encoding this platform does not decode, or of none.
std::optional<TextEncoding> EncodingForLabel(std::string_view label);

// The encoding a Content-Type value's charset parameter names
// ("text/html; charset=GBK"); nullopt when there is none or it names none
// this platform decodes.
std::optional<TextEncoding> EncodingFromContentType(
    std::string_view content_type);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_ENCODING_TEXT_ENCODING_H_
