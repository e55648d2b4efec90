#include "platform/common/ascii.h"

#include <algorithm>

namespace velto {
namespace {

template <typename Char>
Char Lower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - 'A' + 'a')
                                          : c;
}

template <typename View>
bool EqualsFolded(View a, View b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](auto x, auto y) { return Lower(x) == Lower(y); });
}

}  // namespace

char ToLowerAscii(char c) {
  return Lower(c);
}

char16_t ToLowerAscii(char16_t c) {
  return Lower(c);
}

std::string ToLowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Lower<char>);
  return text;
}

std::u16string ToLowerAscii(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(), Lower<char16_t>);
  return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return EqualsFolded(a, b);
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return EqualsFolded(a, b);
}

}  // namespace velto
