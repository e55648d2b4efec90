// A document's bytes decoded as a browser decodes them: a byte order mark,
// else the charset its response's Content-Type gave, else a <meta charset>
// or http-equiv Content-Type in the first 1024 bytes (the HTML Standard's
// prescan), else UTF-8.
#ifndef PLATFORM_RENDERER_HTML_HTML_ENCODING_H_
#define PLATFORM_RENDERER_HTML_HTML_ENCODING_H_

#include <optional>
#include <string_view>

#include "platform/renderer/encoding/text_decoder.h"
#include "platform/renderer/encoding/text_encoding.h"

namespace velto::renderer {

// How much of a document the prescan reads.
inline constexpr size_t kPrescanLength = 1024;

DecodedText DecodeHtml(std::string_view bytes,
                       std::optional<TextEncoding> transport_encoding);

// The encoding a <meta> in the first kPrescanLength bytes declares; a
// declared UTF-16 is read as UTF-8, since bytes that ASCII markup could be
// read from are not UTF-16.
std::optional<TextEncoding> PrescanForEncoding(std::string_view bytes);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_HTML_HTML_ENCODING_H_
