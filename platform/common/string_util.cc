// Conversions between UTF-8, UTF-16 and wide (UTF-32 on Linux) text.
#include "platform/common/string_util.h"

#include <cstdint>

namespace velto {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}
bool IsScalar(char32_t c) {
  return c <= 0x10FFFF && !IsSurrogate(c);
}

// Decodes one code point from |s| at |*i| and advances |*i|. Ill-formed
// sequences yield U+FFFD and consume their maximal subpart (as the Unicode
// standard recommends), so that decoding always makes progress.
char32_t NextUTF8(std::string_view s, size_t* i) {
  // The caller guarantees *i < s.size(). The cast to unsigned keeps bytes from 0x80 up from
  // turning negative where char is signed, which would break the range tests below.
  const auto b0 = static_cast<uint8_t>(s[*i]);
  ++*i;
  if (b0 < 0x80)
    return b0;
  int extra;
  char32_t cp;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of ASCII. They end in the
  // final else, like stray continuation bytes and F5 to FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    // After E0, a second byte below A0 would encode a value under U+0800, which has a shorter
    // form.
    if (b0 == 0xE0)
      lo = 0xA0;
    if (b0 == 0xED)
      hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    // Likewise F0 needs at least 90 to reach U+10000, and F4 at most 8F to stay within U+10FFFF.
    if (b0 == 0xF0)
      lo = 0x90;
    if (b0 == 0xF4)
      hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (*i >= s.size())
      return kReplacement;
    const auto b = static_cast<uint8_t>(s[*i]);
    const uint8_t l = k == 0 ? lo : 0x80;
    const uint8_t h = k == 0 ? hi : 0xBF;
    // The rejected byte may start the next character: E2 41 gives U+FFFD and then "A".
    if (b < l || b > h)
      return kReplacement;  // do not consume |b|
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
    ++*i;
  }
  return cp;
}

// Decodes one code point from UTF-16; a lone surrogate yields U+FFFD.
char32_t NextUTF16(std::u16string_view s, size_t* i) {
  const char32_t c = s[*i];
  ++*i;
  if (c < 0xD800 || c > 0xDFFF)
    return c;
  // Only a high surrogate can open a pair. If no low one follows, just the first unit is consumed
  // and the next is decoded on its own.
  if (c <= 0xDBFF && *i < s.size()) {
    const char32_t d = s[*i];
    if (d >= 0xDC00 && d <= 0xDFFF) {
      ++*i;
      // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = U+1F600.
      return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
    }
  }
  return kReplacement;
}

void AppendUTF16(char32_t c, std::u16string* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
  } else {
    // Reverses the pair arithmetic in NextUTF16: the 20 bits left after the subtraction split into
    // ten for each surrogate. Expects a scalar value, since a surrogate would be stored unchanged
    // by the branch above.
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

char32_t WideUnit(wchar_t w) {
  if constexpr (sizeof(wchar_t) == 4) {
    // A negative wchar_t becomes a huge unsigned value here, so IsScalar rejects it along with
    // surrogates.
    const auto c = static_cast<char32_t>(w);
    return IsScalar(c) ? c : kReplacement;
  } else {
    return static_cast<char32_t>(static_cast<uint16_t>(w));
  }
}

// Copies the ASCII run at |*i| of |in| to the end of |out| in one step, so
// that mostly-ASCII text skips the decoder.
template <typename In, typename Out>
void AppendAsciiRun(In in, size_t* i, Out* out) {
  size_t end = *i;
  // Where char is signed, a byte from 0x80 up widens to a very large number, so the run stops
  // there for every input type.
  while (end < in.size() && static_cast<uint32_t>(in[end]) < 0x80)
    ++end;
  if (end == *i)
    return;
  const size_t at = out->size();
  out->resize(at + (end - *i));
  auto* p = out->data() + at;
  for (size_t k = *i; k < end; ++k)
    *p++ = static_cast<typename Out::value_type>(in[k]);
  *i = end;
}

}  // namespace

// Picks the length by range and puts the high bits in the lead byte. U+20AC takes three bytes, E2
// 82 AC; U+1F600 takes four, F0 9F 98 80.
void AppendUTF8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string UTF8ToUTF16(std::string_view utf8) {
  std::u16string out;
  // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes, and each
  // U+FFFD uses up at least one byte.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    AppendAsciiRun(utf8, &i, &out);
    // The run may have reached the end, and NextUTF8 reads a byte without checking, so the bound
    // is tested again.
    if (i < utf8.size())
      AppendUTF16(NextUTF8(utf8, &i), &out);
  }
  return out;
}

std::string UTF16ToUTF8(std::u16string_view utf16) {
  std::string out;
  // Only a lower bound: a unit outside ASCII can need up to three bytes, and the string then
  // grows.
  out.reserve(utf16.size());
  size_t i = 0;
  while (i < utf16.size()) {
    AppendAsciiRun(utf16, &i, &out);
    if (i < utf16.size())
      AppendUTF8(NextUTF16(utf16, &i), &out);
  }
  return out;
}

std::u16string WideToUTF16(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == 2) {
    return std::u16string(reinterpret_cast<const char16_t*>(wide.data()),
                          wide.size());
  } else {
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t w : wide)
      AppendUTF16(WideUnit(w), &out);
    return out;
  }
}

std::wstring UTF16ToWide(std::u16string_view utf16) {
  std::wstring out;
  if constexpr (sizeof(wchar_t) == 2) {
    out.assign(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size());
  } else {
    out.reserve(utf16.size());
    size_t i = 0;
    // A surrogate pair becomes one wide character here, so the result can be shorter than the
    // input.
    while (i < utf16.size())
      out.push_back(static_cast<wchar_t>(NextUTF16(utf16, &i)));
  }
  return out;
}

std::string WideToUTF8(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == 2) {
    return UTF16ToUTF8(WideToUTF16(wide));
  } else {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide)
      AppendUTF8(WideUnit(w), &out);
    return out;
  }
}

std::wstring UTF8ToWide(std::string_view utf8) {
  if constexpr (sizeof(wchar_t) == 2) {
    return UTF16ToWide(UTF8ToUTF16(utf8));
  } else {
    std::wstring out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size())
      out.push_back(static_cast<wchar_t>(NextUTF8(utf8, &i)));
    return out;
  }
}

}  // namespace velto
