// The ordered set parser and serializer that token lists (class, rel) and
// getElementsByClassName read attribute values with.
#ifndef PLATFORM_RENDERER_DOM_ORDERED_SET_H_
#define PLATFORM_RENDERER_DOM_ORDERED_SET_H_

#include <string>
#include <string_view>
#include <vector>

namespace velto::renderer::dom {

bool IsHtmlWhitespace(char16_t c);
// Splits on ASCII whitespace and keeps the first of each token.
std::vector<std::u16string> ParseOrderedSet(std::u16string_view text);
// The tokens joined by single spaces.
std::u16string SerializeOrderedSet(const std::vector<std::u16string>& set);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ORDERED_SET_H_
