/*
 * Converts between bytes and Base64 text. The decoder drops whitespace and trailing '=' first,
 * then collects six bits per character and emits a byte whenever eight are there. The encoder
 * turns three bytes at a time into four characters.
 */
#include "platform/common/base64.h"

#include <cctype>
#include <cstdint>

namespace velto {
namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

}  // namespace

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c)))
      clean.push_back(c);
  }
  while (!clean.empty() && clean.back() == '=')
    clean.pop_back();
  // One character over a multiple of four carries only 6 bits, too few for a byte.
  if (clean.size() % 4 == 1)
    return std::nullopt;
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : clean) {
    const int value = Base64Value(c);
    if (value < 0)
      return std::nullopt;
    // For "TW", 19 and 22 give 1238 in 12 bits; shifting out the lower 4 leaves 77, 'M'.
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) {
      n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    }
    if (left > 2) {
      n |= static_cast<unsigned char>(bytes[i + 2]);
    }
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    // '=' stands in for missing bytes: "M" alone becomes "TQ==".
    out += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[n & 63] : '=';
  }
  return out;
}

}  // namespace velto
