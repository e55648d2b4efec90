/*
 * Answers small HTML questions about attribute text with no tree at hand. Each function is pure:
 * it works on views of the caller's text and keeps no state between calls.
 */
#include "platform/renderer/html/html_text.h"

#include <algorithm>
#include <array>

#include "platform/common/ascii.h"

namespace velto::renderer {

bool IsBlank(std::string_view text) {
  return TrimAsciiWhitespace(text).empty();
}

bool IsClassicScript(std::optional<std::string_view> type,
                     std::optional<std::string_view> language) {
  static constexpr std::array<std::string_view, 16> kJavaScriptTypes = {
      "application/ecmascript",
      "application/javascript",
      "application/x-ecmascript",
      "application/x-javascript",
      "text/ecmascript",
      "text/javascript",
      "text/javascript1.0",
      "text/javascript1.1",
      "text/javascript1.2",
      "text/javascript1.3",
      "text/javascript1.4",
      "text/javascript1.5",
      "text/jscript",
      "text/livescript",
      "text/x-ecmascript",
      "text/x-javascript",
  };
  // An empty type still wins over language; an empty language is ignored.
  std::string effective;
  // With type missing and language "JavaScript1.2", effective becomes "text/JavaScript1.2", which
  // the caseless comparison below finds as "text/javascript1.2".
  if (type)
    effective = *type;
  else if (language && !language->empty())
    effective = "text/" + std::string(*language);
  const std::string_view trimmed = TrimAsciiWhitespace(effective);
  // Nothing left means neither attribute said anything, and such a script is JavaScript by
  // default.
  return trimmed.empty() ||
         std::any_of(kJavaScriptTypes.begin(), kJavaScriptTypes.end(),
                     [trimmed](std::string_view known) {
                       return EqualsIgnoringAsciiCase(trimmed, known);
                     });
}

bool HasToken(std::string_view tokens, std::string_view token) {
  while (!tokens.empty()) {
    size_t begin = 0;
    while (begin < tokens.size() && IsAsciiWhitespace(tokens[begin]))
      ++begin;
    size_t end = begin;
    while (end < tokens.size() && !IsAsciiWhitespace(tokens[end]))
      ++end;
    // Trailing whitespace gives begin == end; skipping that keeps an empty |token| from matching
    // it.
    if (end > begin &&
        EqualsIgnoringAsciiCase(tokens.substr(begin, end - begin), token))
      return true;
    // The text was not empty, so end is at least 1 and the loop always advances.
    tokens.remove_prefix(end);
  }
  return false;
}

}  // namespace velto::renderer
