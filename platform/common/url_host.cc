/*
 * Turns host text into a UrlHost, or nullopt when any step refuses it. ParseUrlHost sends
 * bracketed text to the IPv6 parser; the rest is percent-decoded, converted label by label to
 * ASCII and checked for forbidden characters. Only then is the last label tested for being a
 * number, which decides between the IPv4 parser and a plain domain. The order matters: an address
 * written with escapes is recognised only because that test sees the converted text. The helpers
 * keep no state between calls.
 */
#include "platform/common/url_host.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/punycode.h"

namespace velto {
namespace {

// -1 means "not a hex digit", so callers use one call as both test and value. ParseIpv4Number also
// reads octal and decimal digits through it and compares the result with the radix.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::string PercentDecode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    // An incomplete or malformed escape is copied as it stands, so its '%' reaches the forbidden
    // character check.
    if (input[i] == '%' && i + 2 < input.size() &&
        HexValue(input[i + 1]) >= 0 && HexValue(input[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(input[i + 1]) * 16 +
                                      HexValue(input[i + 2])));
      // Skips both digits, so the output is never decoded a second time: "%2541" becomes "%41",
      // not "A".
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

bool IsForbiddenDomainCodePoint(char c) {
  // char may be signed; without the cast a byte from 0x80 up would be negative and pass for a
  // control character.
  const auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b == 0x7f) {
    return true;
  }
  switch (c) {
    case '#':
    case '%':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t dot = text.find('.');
    // With no dot left, npos takes the whole rest, so the result has at least one part and back()
    // is valid: "a." gives "a" and "". The views point into the caller's text, which must outlive
    // them.
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) {
      return parts;
    }
    text.remove_prefix(dot + 1);
  }
}

bool IsAllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsAsciiDigit(c)) {
      return false;
    }
  }
  return !text.empty();
}

// The URL Standard's "ends in a number".
bool EndsInNumber(std::string_view host) {
  std::vector<std::string_view> parts = SplitDots(host);
  // One trailing dot is ignored, so "1.2.3.4." still counts as an address.
  if (parts.back().empty()) {
    if (parts.size() == 1) {
      return false;
    }
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (IsAllDigits(last)) {
    return true;
  }
  if (last.size() >= 2 && last[0] == '0' &&
      (last[1] == 'x' || last[1] == 'X')) {
    // A bare "0x" passes, as the loop has nothing to refuse; ParseIpv4Number then reads it as 0.
    for (char c : last.substr(2)) {
      if (HexValue(c) < 0) {
        return false;
      }
    }
    return true;
  }
  return false;
}

std::optional<uint64_t> ParseIpv4Number(std::string_view part) {
  if (part.empty()) {
    return std::nullopt;
  }
  // The prefix picks the radix: "0x7f" is 127, "017" is 15, and a lone "0" stays decimal. In "09"
  // the 9 is refused because it is not below 8.
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' &&
      (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  uint64_t value = 0;
  for (char c : part) {
    const int digit = HexValue(c);
    if (digit < 0 || digit >= radix) {
      return std::nullopt;
    }
    value = value * radix + digit;
    // Anything this large fails as a host; stop before it overflows.
    if (value > 0xffffffffULL) {
      return std::nullopt;
    }
  }
  return value;
}

std::optional<UrlHost> ParseIpv4(std::string_view host) {
  std::vector<std::string_view> parts = SplitDots(host);
  if (parts.back().empty() && parts.size() > 1) {
    parts.pop_back();
  }
  if (parts.size() > 4) {
    return std::nullopt;
  }
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    std::optional<uint64_t> number = ParseIpv4Number(part);
    if (!number) {
      return std::nullopt;
    }
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) {
      return std::nullopt;
    }
  }
  // The last number fills all bytes the earlier ones leave. "127.1" has two numbers, so the 1 may
  // take three bytes (below 2^24) and the address is 127.0.0.1. A single number gets four bytes,
  // which is why the limit is computed in 64 bits.
  const size_t rest_bytes = 5 - numbers.size();
  if (numbers.back() >= (1ULL << (8 * rest_bytes))) {
    return std::nullopt;
  }
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  UrlHost parsed;
  parsed.kind = UrlHost::Kind::kIPv4;
  parsed.ipv4 = static_cast<uint32_t>(address);
  for (int shift = 24; shift >= 0; shift -= 8) {
    parsed.text += std::to_string((address >> shift) & 0xff);
    if (shift > 0) {
      parsed.text += '.';
    }
  }
  return parsed;
}

// The URL Standard's IPv6 parser, over what is between the brackets.
std::optional<UrlHost> ParseIpv6(std::string_view input) {
  uint16_t address[8] = {};
  int piece = 0;
  // The index just after the "::" gap, or -1 while none has been seen. The gap itself uses up one
  // piece, left at zero.
  int compress = -1;
  size_t i = 0;
  // Past the end reads as NUL, which no branch below takes.
  auto at = [&](size_t k) { return k < input.size() ? input[k] : '\0'; };
  if (at(i) == ':') {
    if (at(i + 1) != ':') {
      return std::nullopt;
    }
    i += 2;
    compress = ++piece;
  }
  while (i < input.size()) {
    if (piece == 8) {
      return std::nullopt;
    }
    // The colon that ended the previous piece is already consumed, so a colon here is the second
    // of a "::". Only one is allowed, as two gaps would have no definite lengths.
    if (at(i) == ':') {
      if (compress != -1) {
        return std::nullopt;
      }
      ++i;
      compress = ++piece;
      continue;
    }
    // At most four digits are read; a fifth is neither '.' nor ':' and is refused below.
    uint32_t value = 0;
    int length = 0;
    while (length < 4 && HexValue(at(i)) >= 0) {
      value = value * 16 + HexValue(at(i));
      ++i;
      ++length;
    }
    if (at(i) == '.') {
      if (length == 0) {
        return std::nullopt;
      }
      // The digits were read as hex but begin a dotted IPv4 tail, so they are read again as
      // decimal. The tail fills two pieces, hence the limit of 6.
      i -= length;
      if (piece > 6) {
        return std::nullopt;
      }
      int numbers_seen = 0;
      while (i < input.size()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(i) == '.' && numbers_seen < 4) {
            ++i;
          } else {
            return std::nullopt;
          }
        }
        if (!IsAsciiDigit(at(i))) {
          return std::nullopt;
        }
        while (i < input.size() && IsAsciiDigit(at(i))) {
          const int number = at(i) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) {
            return std::nullopt;
          }
          ++i;
        }
        // Two numbers share one piece: 1 and then 2 give 0x0102, and piece moves on after the
        // second and the fourth.
        address[piece] =
            static_cast<uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
          ++piece;
        }
      }
      if (numbers_seen != 4) {
        return std::nullopt;
      }
      break;
    }
    if (at(i) == ':') {
      ++i;
      // A single colon may not end the address, while "1::" may: its second colon is still unread
      // here.
      if (i >= input.size()) {
        return std::nullopt;
      }
    } else if (i < input.size()) {
      return std::nullopt;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  // Moves the pieces read after the gap to the end, leaving zeros behind. For "1::2" the 2 sits in
  // slot 2 with compress 2 and piece 3, so one swap takes it to slot 7.
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }

  UrlHost parsed;
  parsed.kind = UrlHost::Kind::kIPv6;
  std::copy(std::begin(address), std::end(address), parsed.ipv6);
  // The first longest run of two or more zero pieces is written "::".
  int best_start = -1;
  int best_length = 1;
  for (int start = 0; start < 8;) {
    int end = start;
    while (end < 8 && address[end] == 0) {
      ++end;
    }
    if (end - start > best_length) {
      best_start = start;
      best_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "[";
  for (int k = 0; k < 8; ++k) {
    if (k == best_start) {
      // After an earlier piece its own colon is already written, so one more completes the "::".
      text += k == 0 ? "::" : ":";
      k += best_length - 1;
      continue;
    }
    std::string hex;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (address[k] >> shift) & 0xf;
      // Leading zeros are dropped, but the last digit is written even for a zero piece.
      if (!hex.empty() || digit != 0 || shift == 0) {
        hex += kHex[digit];
      }
    }
    text += hex;
    if (k != 7) {
      text += ':';
    }
  }
  text += ']';
  parsed.text = std::move(text);
  return parsed;
}

}  // namespace

std::optional<UrlHost> ParseUrlHost(std::string_view input) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') {
      return std::nullopt;
    }
    return ParseIpv6(input.substr(1, input.size() - 2));
  }
  const std::string decoded = PercentDecode(input);
  std::string ascii;
  bool first = true;
  for (std::string_view label : SplitDots(decoded)) {
    std::optional<std::string> converted =
        LabelToAscii(ToLowerAscii(std::string(label)));
    if (!converted) {
      return std::nullopt;
    }
    if (!first) {
      ascii += '.';
    }
    ascii += *converted;
    first = false;
  }
  if (ascii.empty()) {
    return std::nullopt;
  }
  for (char c : ascii) {
    if (IsForbiddenDomainCodePoint(c)) {
      return std::nullopt;
    }
  }
  // There is no falling back to a domain: "1.2.3.4.5" ends in a number, has too many parts and is
  // refused.
  if (EndsInNumber(ascii)) {
    return ParseIpv4(ascii);
  }
  UrlHost parsed;
  parsed.text = std::move(ascii);
  return parsed;
}

bool IsIpAddressHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    return true;
  }
  std::optional<UrlHost> parsed = ParseUrlHost(host);
  return parsed && parsed->kind == UrlHost::Kind::kIPv4 && parsed->text == host;
}

}  // namespace velto
