// HTML text rules over plain strings, apart from any tree: blank URLs,
// classic scripts and rel tokens.
#ifndef PLATFORM_RENDERER_HTML_HTML_TEXT_H_
#define PLATFORM_RENDERER_HTML_HTML_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace velto::renderer {

// Empty or whitespace only, as a URL attribute that names nothing.
bool IsBlank(std::string_view text);

// Whether a <script> whose type and language attributes are these (nullopt
// when missing) runs as a classic script: a data block (text/template,
// application/json...) or a module never does.
bool IsClassicScript(std::optional<std::string_view> type,
                     std::optional<std::string_view> language);

// Whether whitespace-separated |tokens| (a rel attribute) holds |token|,
// ignoring ASCII case.
bool HasToken(std::string_view tokens, std::string_view token);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_HTML_HTML_TEXT_H_
