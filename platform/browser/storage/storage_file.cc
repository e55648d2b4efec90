/*
 * Builds and reads the per-origin localStorage files and derives their names. Items follow the two
 * heading lines with no count or end mark, so the parser reads until nothing is left. A file that
 * ends inside an item is rejected whole rather than loaded in part.
 */
#include "platform/browser/storage/storage_file.h"

#include <cstdint>

namespace velto::browser {
namespace {

// ParseStorageFile compares this exactly, so changing it makes existing files unreadable.
constexpr char kFormatLine[] = "velto-local-storage 1\n";
constexpr char kSuffix[] = ".localstorage";
// Leaves room under the 255 bytes most file systems allow a name.
constexpr size_t kMaxNameLength = 200;

// Lowest byte first whatever the host's byte order: 258 is written as 02 01 00 00.
void AppendUint32(uint32_t value, std::string* out) {
  for (int shift = 0; shift < 32; shift += 8)
    out->push_back(static_cast<char>((value >> shift) & 0xff));
}

void AppendUnits(const std::u16string& text, std::string* out) {
  // The length counts UTF-16 units, not bytes: "ab" has length 2 and takes 4 bytes after it.
  AppendUint32(static_cast<uint32_t>(text.size()), out);
  for (char16_t unit : text) {
    out->push_back(static_cast<char>(unit & 0xff));
    out->push_back(static_cast<char>(unit >> 8));
  }
}

bool ReadUnits(std::string_view* rest, std::u16string* text) {
  if (rest->size() < 4)
    return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= static_cast<uint32_t>(static_cast<unsigned char>((*rest)[i]))
              << (8 * i);
  rest->remove_prefix(4);
  // Checked before the resize, so a damaged length can't cause a huge allocation. Halving what is
  // left avoids the overflow that doubling the length could bring: with 5 bytes left, a length of
  // 3 fails because 5 / 2 is 2.
  if (rest->size() / 2 < length)
    return false;
  text->resize(length);
  for (size_t i = 0; i < length; ++i) {
    (*text)[i] = static_cast<char16_t>(
        static_cast<unsigned char>((*rest)[2 * i]) |
        (static_cast<unsigned char>((*rest)[2 * i + 1]) << 8));
  }
  rest->remove_prefix(2 * static_cast<size_t>(length));
  return true;
}

// FNV-1a, for names cut short.
uint64_t Hash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string StorageFileName(std::string_view origin_key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // "scheme://host:port" as "scheme_host_port"; no port gives 0.
  std::string_view rest = origin_key;
  std::string scheme;
  if (size_t colon = rest.find("://"); colon != std::string_view::npos) {
    scheme = std::string(rest.substr(0, colon));
    rest.remove_prefix(colon + 3);
  }
  std::string host(rest);
  std::string port = "0";
  // A colon inside an IPv6 literal's brackets is no port separator: "[::1]" keeps port 0, while
  // "[::1]:8080" splits at its last colon.
  if (size_t colon = host.rfind(':');
      colon != std::string::npos &&
      host.find(']', colon) == std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  std::string name;
  for (const std::string* part : {&scheme, &host, &port}) {
    if (part != &scheme)
      name.push_back('_');
    for (char c : *part) {
      // '_' and '%' are escaped as well, which keeps the separators and escapes unambiguous.
      // Capitals are too ('A' becomes %41), so names don't rely on a file system that tells case
      // apart.
      const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '-';
      if (plain) {
        name.push_back(c);
      } else {
        name.push_back('%');
        name.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
        name.push_back(kHex[static_cast<unsigned char>(c) & 0xf]);
      }
    }
  }
  if (name.size() > kMaxNameLength) {
    const uint64_t hash = Hash(origin_key);
    // The 17 are '~' and 16 hex digits: 183 characters stay and the name comes to exactly 200
    // before the suffix. The hash covers the whole origin key.
    name.resize(kMaxNameLength - 17);
    name.push_back('~');
    for (int shift = 60; shift >= 0; shift -= 4)
      name.push_back(kHex[(hash >> shift) & 0xf]);
  }
  return name + kSuffix;
}

std::string SerializeStorageFile(std::string_view origin_key,
                                 const StorageMap::Items& items) {
  std::string out = kFormatLine;
  out.append(origin_key);
  out.push_back('\n');
  for (const auto& [key, value] : items) {
    AppendUnits(key, &out);
    AppendUnits(value, &out);
  }
  return out;
}

std::optional<std::vector<std::pair<std::u16string, std::u16string>>>
ParseStorageFile(std::string_view contents, std::string_view origin_key) {
  std::string_view format = kFormatLine;
  if (contents.substr(0, format.size()) != format)
    return std::nullopt;
  contents.remove_prefix(format.size());
  const size_t end_of_origin = contents.find('\n');
  if (end_of_origin == std::string_view::npos ||
      contents.substr(0, end_of_origin) != origin_key)
    return std::nullopt;
  contents.remove_prefix(end_of_origin + 1);
  std::vector<std::pair<std::u16string, std::u16string>> items;
  // Each pass consumes at least the two 4-byte lengths, so the loop ends. No items at all gives an
  // empty vector, not nullopt.
  while (!contents.empty()) {
    std::u16string key;
    std::u16string value;
    if (!ReadUnits(&contents, &key) || !ReadUnits(&contents, &value))
      return std::nullopt;
    items.emplace_back(std::move(key), std::move(value));
  }
  return items;
}

}  // namespace velto::browser
