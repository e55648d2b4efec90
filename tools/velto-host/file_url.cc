/*
 * Turns a page given by the user into a URL. ResolveUrlInput passes on what HasUrlScheme
 * recognizes; the rest it makes absolute, checks on disk and gives to FileUrlFromPath for
 * encoding. The functions share no state, but results depend on the current directory and on the
 * files present at the time of the call.
 */
#include "tools/velto-host/file_url.h"

#include <system_error>

#include "platform/common/ascii.h"

namespace velto::host {
namespace {

// Unreserved characters, sub-delimiters, ':' and '@' may appear in a path
// segment as they are; '/' separates the segments.
bool StandsForItselfInPath(char c) {
  if (IsAsciiAlpha(c) || IsAsciiDigit(c)) {
    return true;
  }
  return std::string_view("-._~!$&'()*+,;=:@/").find(c) !=
         std::string_view::npos;
}

}  // namespace

// The colon must come before any character a scheme cannot hold: "about:blank" passes, "dir/a:b"
// fails at the slash. "C:\page.html" passes too, so ResolveUrlInput has to rule out drives itself.
bool HasUrlScheme(std::string_view input) {
  if (input.empty() || !IsAsciiAlpha(input[0])) {
    return false;
  }
  for (size_t i = 1; i < input.size(); ++i) {
    const char c = input[i];
    if (c == ':') {
      return true;
    }
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' &&
        c != '.') {
      return false;
    }
  }
  return false;
}

std::string FileUrlFromPath(const std::filesystem::path& absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A Windows path starts with its drive: file:///C:/dir/page.html.
  const std::string path = absolute_path.generic_string();
  std::string url = path.starts_with('/') ? "file://" : "file:///";
  for (const char c : path) {
    if (StandsForItselfInPath(c)) {
      url.push_back(c);
      continue;
    }
    // A plain char may be signed, and a negative value would index outside kHex. Byte 0xC3 becomes
    // %C3.
    const auto byte = static_cast<unsigned char>(c);
    url.push_back('%');
    url.push_back(kHex[byte >> 4]);
    url.push_back(kHex[byte & 0xf]);
  }
  return url;
}

std::optional<std::string> ResolveUrlInput(const std::string& input,
                                           std::string* error) {
  if (input.empty()) {
    *error = "the URL is empty";
    return std::nullopt;
  }
  // On Windows C:\page.html is a path on drive C, not a URL.
  if (HasUrlScheme(input) && !std::filesystem::path(input).has_root_name()) {
    return input;
  }

  std::error_code ec;
  const std::filesystem::path path =
      std::filesystem::absolute(input, ec).lexically_normal();
  // After a failed absolute() the lookup is skipped, because it would overwrite ec and hide that
  // failure.
  const std::filesystem::file_status status =
      ec ? std::filesystem::file_status() : std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    *error = "no such file: " + input;
    return std::nullopt;
  }
  if (std::filesystem::is_directory(status)) {
    *error = "a directory, not a page: " + input;
    return std::nullopt;
  }
  return FileUrlFromPath(path);
}

}  // namespace velto::host
