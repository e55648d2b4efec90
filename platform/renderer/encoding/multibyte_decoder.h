// The East Asian multi-byte encodings read as the Encoding Standard's
// decoders read them: the bytes split into characters here, runs of
// well-formed ones converted by the OS's tables (os/multibyte_text.h), and
// each error one U+FFFD, consuming what those decoders consume.
#ifndef PLATFORM_RENDERER_ENCODING_MULTIBYTE_DECODER_H_
#define PLATFORM_RENDERER_ENCODING_MULTIBYTE_DECODER_H_

#include <string>
#include <string_view>

#include "platform/os/multibyte_text.h"

namespace velto::renderer {

std::u16string DecodeMultiByteText(os::MultiByteEncoding encoding,
                                   std::string_view bytes);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_ENCODING_MULTIBYTE_DECODER_H_
