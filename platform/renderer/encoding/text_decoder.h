// Bytes to text as the Encoding Standard decodes them: a byte order mark
// first, else the encoding asked for; whatever the encoding does not map
// becomes U+FFFD.
#ifndef PLATFORM_RENDERER_ENCODING_TEXT_DECODER_H_
#define PLATFORM_RENDERER_ENCODING_TEXT_DECODER_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/renderer/encoding/text_encoding.h"

namespace velto::renderer {

struct DecodedText {
  // Always well-formed UTF-8.
  std::string utf8;
  // What the bytes were read as: the BOM's encoding where there was one.
  TextEncoding encoding = TextEncoding::kUtf8;
};

// The encoding a byte order mark at the start of |bytes| names (UTF-8,
// UTF-16LE or UTF-16BE), and its length.
std::optional<TextEncoding> EncodingFromByteOrderMark(std::string_view bytes,
                                                      size_t* length);

// The Encoding Standard's "decode": a BOM wins over |fallback| and is
// dropped.
DecodedText DecodeText(std::string_view bytes, TextEncoding fallback);

// |bytes| read in |encoding| exactly, a BOM included, as UTF-8.
std::string DecodeWithoutByteOrderMark(std::string_view bytes,
                                       TextEncoding encoding);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_ENCODING_TEXT_DECODER_H_
