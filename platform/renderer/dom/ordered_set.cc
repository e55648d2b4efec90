/*
 * Converts between whitespace-separated text and a list of distinct tokens in order of first
 * appearance.
 */
#include "platform/renderer/dom/ordered_set.h"

#include <algorithm>

namespace velto::renderer::dom {

// Just these five characters separate tokens; a vertical tab or a no-break space stays inside one.
bool IsHtmlWhitespace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

std::vector<std::u16string> ParseOrderedSet(std::u16string_view text) {
  std::vector<std::u16string> set;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsHtmlWhitespace(text[i])) {
      ++i;
    }
    size_t start = i;
    while (i < text.size() && !IsHtmlWhitespace(text[i])) {
      ++i;
    }
    // Trailing whitespace leaves an empty range, which is no token.
    if (i > start) {
      std::u16string_view token = text.substr(start, i - start);
      // Comparison is exact, case included: "b a b B" gives b, a, B.
      if (std::find(set.begin(), set.end(), token) == set.end()) {
        set.emplace_back(token);
      }
    }
  }
  return set;
}

std::u16string SerializeOrderedSet(const std::vector<std::u16string>& set) {
  std::u16string text;
  for (const std::u16string& token : set) {
    if (!text.empty()) {
      text += u' ';
    }
    text += token;
  }
  return text;
}

}  // namespace velto::renderer::dom
