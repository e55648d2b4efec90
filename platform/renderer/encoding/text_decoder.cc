/*
 * Turns bytes into UTF-8 text in two steps. DecodeText() settles the encoding, letting a byte
 * order mark override the caller's fallback, and passes the bytes after the mark to
 * DecodeWithoutByteOrderMark(), which picks the decoder. UTF-16 and the multi-byte encodings are
 * built as UTF-16 code units first and converted at the end, while windows-1252 and well-formed
 * UTF-8 never leave bytes. Nothing is kept between calls, so a character split over two inputs is
 * not joined.
 */
#include "platform/renderer/encoding/text_decoder.h"

#include <array>
#include <cstdint>

#include "platform/common/string_util.h"
#include "platform/os/multibyte_text.h"
#include "platform/renderer/encoding/multibyte_decoder.h"

namespace velto::renderer {
namespace {

// windows-1252's 0x80 to 0x9F; the five it leaves undefined stay the C1
// controls, as ISO-8859-1 has them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsContinuation(uint8_t byte, uint8_t low = 0x80, uint8_t high = 0xBF) {
  return byte >= low && byte <= high;
}

// The ranges string_util's UTF-8 reader accepts, checked without copying:
// nearly every page is well-formed already.
bool IsWellFormedUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    // The bounds for the second byte alone; the loop further down holds later bytes to the default
    // 80 to BF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms: C1 BF would spell
    // U+007F.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      // E0 80 80 would be an overlong U+0000, and ED A0 80 the surrogate U+D800, so the second
      // byte's range is cut at one end for each.
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      // The same for four bytes: F0 below 90 is overlong, and F4 90 80 80 would be U+110000, past
      // the last code point.
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    // What is left counts the lead, so it must exceed |extra|: E2 82 at the end leaves 2 with 2
    // still needed and fails. This also keeps the reads below in bounds.
    if (bytes.size() - i <= extra)
      return false;
    if (!IsContinuation(static_cast<uint8_t>(bytes[i + 1]), low, high))
      return false;
    for (size_t k = 2; k <= extra; ++k) {
      if (!IsContinuation(static_cast<uint8_t>(bytes[i + k])))
        return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string DecodeUtf8(std::string_view bytes) {
  if (IsWellFormedUtf8(bytes))
    return std::string(bytes);
  // Each ill-formed sequence becomes U+FFFD by its maximal subpart.
  return UTF16ToUTF8(UTF8ToUTF16(bytes));
}

std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  // Written as i + 1 so that empty input does not wrap around, and an odd last byte is left for
  // the check below.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<uint8_t>(bytes[i]);
    const auto second = static_cast<uint8_t>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? (first << 8) | second
                                                     : (second << 8) | first));
  }
  if (bytes.size() % 2)
    units.push_back(0xFFFD);
  // Lone surrogates become U+FFFD here.
  return UTF16ToUTF8(units);
}

// Every byte is one character, so nothing here can fail. 0x80 takes table entry 0, U+20AC, and
// grows to three bytes; 0xE9 is already its own code point.
std::string DecodeWindows1252(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80)
      text += c;
    else if (byte < 0xA0)
      AppendUTF8(kWindows1252High[byte - 0x80], &text);
    else
      AppendUTF8(byte, &text);
  }
  return text;
}

std::string DecodeMultiByte(os::MultiByteEncoding encoding,
                            std::string_view bytes) {
  return UTF16ToUTF8(DecodeMultiByteText(encoding, bytes));
}

}  // namespace

// |*length| is written only when a mark is found, so the caller has to set it beforehand.
std::optional<TextEncoding> EncodingFromByteOrderMark(std::string_view bytes,
                                                      size_t* length) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    *length = 3;
    return TextEncoding::kUtf8;
  }
  if (bytes.starts_with("\xFE\xFF")) {
    *length = 2;
    return TextEncoding::kUtf16Be;
  }
  if (bytes.starts_with("\xFF\xFE")) {
    *length = 2;
    return TextEncoding::kUtf16Le;
  }
  return std::nullopt;
}

DecodedText DecodeText(std::string_view bytes, TextEncoding fallback) {
  size_t bom_length = 0;
  // Must finish before |bom_length| is read below. EF BB BF 41 with a Big5 fallback gives "A" and
  // kUtf8.
  const TextEncoding encoding =
      EncodingFromByteOrderMark(bytes, &bom_length).value_or(fallback);
  return {
      .utf8 = DecodeWithoutByteOrderMark(bytes.substr(bom_length), encoding),
      .encoding = encoding};
}

std::string DecodeWithoutByteOrderMark(std::string_view bytes,
                                       TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return DecodeUtf8(bytes);
    case TextEncoding::kUtf16Le:
      return DecodeUtf16(bytes, /*big_endian=*/false);
    case TextEncoding::kUtf16Be:
      return DecodeUtf16(bytes, /*big_endian=*/true);
    case TextEncoding::kGbk:
    // Both share one decoder, but DecodedText still reports whichever was asked for.
    case TextEncoding::kGb18030:
      return DecodeMultiByte(os::MultiByteEncoding::kGb18030, bytes);
    case TextEncoding::kBig5:
      return DecodeMultiByte(os::MultiByteEncoding::kBig5, bytes);
    case TextEncoding::kShiftJis:
      return DecodeMultiByte(os::MultiByteEncoding::kShiftJis, bytes);
    case TextEncoding::kEucKr:
      return DecodeMultiByte(os::MultiByteEncoding::kEucKr, bytes);
    case TextEncoding::kWindows1252:
      return DecodeWindows1252(bytes);
  }
  // Reached only by a value that no case names.
  return DecodeUtf8(bytes);
}

}  // namespace velto::renderer
