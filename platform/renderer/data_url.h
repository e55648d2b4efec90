// The content of a data: URL.
#ifndef PLATFORM_RENDERER_DATA_URL_H_
#define PLATFORM_RENDERER_DATA_URL_H_

#include <optional>
#include <string>

namespace velto::renderer {

// The decoded bytes of "data:[<media type>][;base64],<data>"; nullopt when
// |url| is no well-formed data URL. |media_type| gets the media type as
// written, parameters and all ("text/html;charset=gbk"), or "text/plain"
// when none is given.
std::optional<std::string> DecodeDataUrl(const std::u16string& url,
                                         std::string* media_type = nullptr);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DATA_URL_H_
