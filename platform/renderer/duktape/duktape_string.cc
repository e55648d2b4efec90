/*
 * Converts text between UTF-16 and the byte form Duktape keeps, without ever failing. ToCesu8()
 * encodes each 16-bit unit by itself and never joins surrogates, so U+1F600 (D83D DE00) becomes
 * the six bytes ED A0 BD ED B8 80. FromCesu8() reads those back unit by unit, and also splits a
 * 4-byte sequence into a pair.
 */
#include "platform/renderer/duktape/duktape_string.h"

#include <cstdint>

namespace velto::renderer {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The length of the sequence that |lead| starts, 0 for a byte that starts
// none.
size_t SequenceLength(uint8_t lead) {
  if (lead < 0x80) {
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    return 4;
  }
  // Continuation bytes (80 to BF) and F8 to FF.
  return 0;
}

}  // namespace

std::string ToCesu8(const std::u16string& text) {
  std::string result;
  result.reserve(text.size());
  for (char16_t unit : text) {
    if (unit < 0x80) {
      result.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      result.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return result;
}

std::string ToCesu8(const CefString& text) {
  return ToCesu8(std::u16string(text.c_str(), text.length()));
}

std::u16string FromCesu8(const char* data, size_t length) {
  std::u16string result;
  // Enough for any input: no sequence yields more units than it has bytes.
  result.reserve(length);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  size_t i = 0;
  while (i < length) {
    const size_t size = SequenceLength(bytes[i]);
    // A sequence cut off by the end of the data is caught here, before its missing bytes are read.
    if (size == 0 || i + size > length) {
      result.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead: for size 3 it is 0xFF >> 4 = 0x0F, so E2 gives
    // 2.
    uint32_t code_point =
        size == 1 ? bytes[i] : bytes[i] & (0xFF >> (size + 1));
    bool well_formed = true;
    for (size_t k = 1; k < size; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        well_formed = false;
        break;
      }
      code_point = (code_point << 6) | (bytes[i + k] & 0x3F);
    }
    if (!well_formed || code_point > 0x10FFFF) {
      result.push_back(kReplacement);
      // Only the lead is skipped, so good text right after it survives: E2 28 A1 gives U+FFFD,
      // "(", U+FFFD.
      ++i;
      continue;
    }
    if (code_point > 0xFFFF) {
      // F0 9F 98 80 decodes to 0x1F600; less 0x10000 that is 0xF600, whose upper bits give D83D
      // and lower ten bits DE00.
      code_point -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 | (code_point >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 | (code_point & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(code_point));
    }
    i += size;
  }
  return result;
}

}  // namespace velto::renderer
