/*
 * Classifies and folds characters by their ASCII ranges alone, without asking the C locale. The
 * templates hold the logic once, and the overloads for char and char16_t only pick the type. Units
 * outside A to Z pass through unchanged, so an accented capital does not equal its small letter.
 */
#include "platform/common/ascii.h"

#include <algorithm>

namespace velto {
namespace {

template <typename Char>
Char Lower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - 'A' + 'a')
                                          : c;
}

// The sizes must match before std::equal runs, since it reads as many units from |b| as |a| has.
template <typename View>
bool EqualsFolded(View a, View b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](auto x, auto y) { return Lower(x) == Lower(y); });
}

template <typename Char>
bool Alpha(Char c) {
  return (c >= Char('a') && c <= Char('z')) ||
         (c >= Char('A') && c <= Char('Z'));
}

template <typename Char>
bool Digit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

}  // namespace

bool IsAsciiAlpha(char c) {
  return Alpha(c);
}

bool IsAsciiAlpha(char16_t c) {
  return Alpha(c);
}

bool IsAsciiDigit(char c) {
  return Digit(c);
}

bool IsAsciiDigit(char16_t c) {
  return Digit(c);
}

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Returns a view into the caller's text, which has to outlive it. Text that is all whitespace is
// used up by the first loop.
std::string_view TrimAsciiWhitespace(std::string_view text) {
  while (!text.empty() && IsAsciiWhitespace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsAsciiWhitespace(text.back()))
    text.remove_suffix(1);
  return text;
}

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
