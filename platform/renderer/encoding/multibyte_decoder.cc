#include "platform/renderer/encoding/multibyte_decoder.h"

#include <cstdint>

namespace velto::renderer {
namespace {

using os::MultiByteEncoding;

constexpr char16_t kReplacement = 0xFFFD;
// Keeps each call to the OS well inside what its int sizes hold.
constexpr size_t kMaxRun = size_t{1} << 20;

// One character of the input as the decoders read it.
struct Unit {
  enum class Kind {
    // Well-formed: the OS's table says what it is.
    kConvert,
    // Decided here: a single byte, or a character the tables of some OS
    // lack or get wrong.
    kText,
    // Becomes U+FFFD.
    kError,
  };
  Kind kind = Kind::kError;
  // Bytes consumed.
  size_t length = 1;
  char32_t code_points[2] = {};
  int count = 0;
};

Unit Convert(size_t length) {
  return {.kind = Unit::Kind::kConvert, .length = length};
}

Unit Text(size_t length, char32_t first, char32_t second = 0) {
  return {.kind = Unit::Kind::kText,
          .length = length,
          .code_points = {first, second},
          .count = second ? 2 : 1};
}

Unit Error(size_t length) {
  return {.kind = Unit::Kind::kError, .length = length};
}

// A lead byte whose next byte cannot follow it: an ASCII byte is read
// again on its own, any other is swallowed with the lead.
Unit BadTrail(uint8_t trail) {
  return Error(trail < 0x80 ? 1 : 2);
}

bool InRange(uint8_t byte, uint8_t low, uint8_t high) {
  return byte >= low && byte <= high;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  uint8_t at(size_t position) const {
    return static_cast<uint8_t>(bytes_[position]);
  }
  std::string_view slice(size_t position, size_t length) const {
    return bytes_.substr(position, length);
  }
  // A character cut short by the end of the input is one error.
  bool Ends(size_t position) const { return position >= bytes_.size(); }

 private:
  std::string_view bytes_;
};

Unit NextGb18030(const Reader& in, size_t at) {
  const uint8_t first = in.at(at);
  if (first < 0x80)
    return Convert(1);
  if (first == 0x80)
    return Text(1, 0x20AC);
  if (first == 0xFF)
    return Error(1);
  if (in.Ends(at + 1))
    return Error(1);
  const uint8_t second = in.at(at + 1);
  if (InRange(second, 0x30, 0x39)) {
    if (in.Ends(at + 2))
      return Error(2);
    const uint8_t third = in.at(at + 2);
    if (!InRange(third, 0x81, 0xFE))
      return Error(1);
    if (in.Ends(at + 3))
      return Error(3);
    const uint8_t fourth = in.at(at + 3);
    if (!InRange(fourth, 0x30, 0x39))
      return Error(1);
    const uint32_t pointer = (first - 0x81) * 12600 + (second - 0x30) * 1260 +
                             (third - 0x81) * 10 + (fourth - 0x30);
    // Beyond the BMP the mapping is arithmetic.
    if (pointer >= 189000 && pointer <= 1237575)
      return Text(4, 0x10000 + pointer - 189000);
    if (pointer > 39419)
      return Error(1);
    if (pointer == 7457)
      return Text(4, 0xE7C7);
    return Convert(4);
  }
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE))
    return Convert(2);
  return BadTrail(second);
}

Unit NextBig5(const Reader& in, size_t at) {
  const uint8_t lead = in.at(at);
  if (lead < 0x80)
    return Convert(1);
  if (lead == 0x80 || lead == 0xFF)
    return Error(1);
  if (in.Ends(at + 1))
    return Error(1);
  const uint8_t trail = in.at(at + 1);
  if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0xA1, 0xFE))
    return BadTrail(trail);
  // The four that stand for a letter and a combining mark.
  if (lead == 0x88) {
    switch (trail) {
      case 0x62:
        return Text(2, 0x00CA, 0x0304);
      case 0x64:
        return Text(2, 0x00CA, 0x030C);
      case 0xA3:
        return Text(2, 0x00EA, 0x0304);
      case 0xA5:
        return Text(2, 0x00EA, 0x030C);
    }
  }
  return Convert(2);
}

Unit NextShiftJis(const Reader& in, size_t at) {
  const uint8_t lead = in.at(at);
  if (lead < 0x80)
    return Convert(1);
  if (lead == 0x80)
    return Text(1, 0x80);
  if (InRange(lead, 0xA1, 0xDF))
    return Text(1, 0xFF61 + lead - 0xA1);
  if (!InRange(lead, 0x81, 0x9F) && !InRange(lead, 0xE0, 0xFC))
    return Error(1);
  if (in.Ends(at + 1))
    return Error(1);
  const uint8_t trail = in.at(at + 1);
  if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0x80, 0xFC))
    return BadTrail(trail);
  // The user-defined area maps to the private use area, whatever an OS's
  // table says.
  const uint32_t pointer = (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 +
                           (trail - (trail < 0x7F ? 0x40 : 0x41));
  if (pointer >= 8836 && pointer <= 10715)
    return Text(2, 0xE000 + pointer - 8836);
  return Convert(2);
}

Unit NextEucKr(const Reader& in, size_t at) {
  const uint8_t lead = in.at(at);
  if (lead < 0x80)
    return Convert(1);
  if (lead == 0x80 || lead == 0xFF)
    return Error(1);
  if (in.Ends(at + 1))
    return Error(1);
  const uint8_t trail = in.at(at + 1);
  if (!InRange(trail, 0x41, 0xFE))
    return BadTrail(trail);
  return Convert(2);
}

Unit Next(MultiByteEncoding encoding, const Reader& in, size_t at) {
  switch (encoding) {
    case MultiByteEncoding::kGb18030:
      return NextGb18030(in, at);
    case MultiByteEncoding::kBig5:
      return NextBig5(in, at);
    case MultiByteEncoding::kShiftJis:
      return NextShiftJis(in, at);
    case MultiByteEncoding::kEucKr:
      return NextEucKr(in, at);
  }
  return Error(1);
}

void AppendCodePoint(char32_t code_point, std::u16string* out) {
  if (code_point < 0x10000) {
    out->push_back(static_cast<char16_t>(code_point));
    return;
  }
  code_point -= 0x10000;
  out->push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
  out->push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

void AppendDecided(const Unit& unit, std::u16string* out) {
  if (unit.kind == Unit::Kind::kError) {
    out->push_back(kReplacement);
    return;
  }
  for (int i = 0; i < unit.count; ++i)
    AppendCodePoint(unit.code_points[i], out);
}

// The characters from |at| up to |end| one by one, after the OS refused
// them as a run; returns where reading goes on, which may be past |end|.
size_t DecodeEachOf(MultiByteEncoding encoding,
                    const Reader& in,
                    size_t at,
                    size_t end,
                    std::u16string* out) {
  while (at < end) {
    Unit unit = Next(encoding, in, at);
    if (unit.kind == Unit::Kind::kConvert) {
      if (unit.length == 1) {
        // ASCII is ASCII in every one of these, even where the OS cannot
        // convert the encoding at all.
        out->push_back(in.at(at));
      } else if (!os::DecodeMultiByte(encoding, in.slice(at, unit.length),
                                      out)) {
        // Every well-formed four-byte gb18030 character is one, so only a
        // table the OS lacks refuses it.
        unit = unit.length == 4 ? Error(4) : BadTrail(in.at(at + 1));
        out->push_back(kReplacement);
      }
    } else {
      AppendDecided(unit, out);
    }
    at += unit.length;
  }
  return at;
}

}  // namespace

std::u16string DecodeMultiByteText(MultiByteEncoding encoding,
                                   std::string_view bytes) {
  const Reader in(bytes);
  std::u16string out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < in.size()) {
    size_t end = at;
    Unit unit;
    while (end < in.size() && end - at < kMaxRun) {
      // Markup is mostly ASCII, which every one of these keeps.
      if (in.at(end) < 0x80) {
        ++end;
        continue;
      }
      unit = Next(encoding, in, end);
      if (unit.kind != Unit::Kind::kConvert)
        break;
      end += unit.length;
    }
    if (end > at) {
      if (os::DecodeMultiByte(encoding, in.slice(at, end - at), &out))
        at = end;
      else
        at = DecodeEachOf(encoding, in, at, end, &out);
      continue;
    }
    AppendDecided(unit, &out);
    at += unit.length;
  }
  return out;
}

}  // namespace velto::renderer
