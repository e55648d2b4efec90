/*
 * Resolves URL references and converts between file URLs and paths by cutting a URL into parts,
 * working on them and joining them again. ResolveUrl trims the reference, turns its backslashes
 * into slashes, splits it, takes each part from the reference or the base, removes dot segments
 * and lets Canonicalize escape and join the result. Backslashes have to be turned before the
 * split, which looks only for '/'. Hosts are merely lower-cased here, not parsed. The functions
 * share no state, and the public ones report failure as an empty string.
 */
#include "platform/common/url_util.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"

namespace velto {

namespace {

// The parts are held without their delimiters. The has_ flags tell an absent part from an empty
// one, so that "a?" keeps its '?' through Split and Join.
struct UrlParts {
  std::u16string scheme;
  bool has_scheme = false;
  std::u16string authority;
  bool has_authority = false;
  std::u16string path;
  std::u16string query;
  bool has_query = false;
  std::u16string fragment;
  bool has_fragment = false;
};

bool IsHierarchical(const std::u16string& lower_scheme) {
  return lower_scheme == u"http" || lower_scheme == u"https" ||
         lower_scheme == u"file";
}

// The length of a leading "scheme:", without the colon; 0 when there is none.
size_t SchemeLength(std::u16string_view url) {
  // A scheme needs at least one letter, so 0 can stand for "none". "C:/a" therefore reads as
  // having a scheme, "C".
  if (url.empty() || !IsAsciiAlpha(url[0])) {
    return 0;
  }
  for (size_t i = 1; i < url.size(); ++i) {
    char16_t c = url[i];
    if (c == u':') {
      return i;
    }
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != u'+' && c != u'-' &&
        c != u'.') {
      return 0;
    }
  }
  return 0;
}

// Browsers drop surrounding controls and spaces, and tabs and newlines
// anywhere, before they look at a URL.
std::u16string TrimUrl(const std::u16string& url) {
  size_t begin = 0;
  size_t end = url.size();
  // Only the ends lose spaces and controls; a space inside stays and is escaped later by Escape.
  while (begin < end && url[begin] <= 0x20) {
    ++begin;
  }
  while (end > begin && url[end - 1] <= 0x20) {
    --end;
  }
  std::u16string out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    if (url[i] != u'\t' && url[i] != u'\n' && url[i] != u'\r') {
      out.push_back(url[i]);
    }
  }
  return out;
}

// Hierarchical URLs treat a backslash as a slash up to the query.
void BackslashesToSlashes(std::u16string& url) {
  for (char16_t& c : url) {
    if (c == u'?' || c == u'#') {
      return;
    }
    if (c == u'\\') {
      c = u'/';
    }
  }
}

UrlParts Split(std::u16string_view url) {
  UrlParts parts;
  size_t scheme_length = SchemeLength(url);
  if (scheme_length > 0) {
    parts.has_scheme = true;
    parts.scheme = ToLowerAscii(std::u16string(url.substr(0, scheme_length)));
    url.remove_prefix(scheme_length + 1);
  }
  if (url.starts_with(u"//")) {
    url.remove_prefix(2);
    // The authority ends at the first '/', '?' or '#', so "//host?q" has an empty path and a
    // query.
    size_t end = url.find_first_of(u"/?#");
    if (end == std::u16string_view::npos) {
      end = url.size();
    }
    parts.has_authority = true;
    parts.authority = url.substr(0, end);
    url.remove_prefix(end);
  }
  // The fragment is cut off before the query is looked for, because a '?' after '#' belongs to the
  // fragment: "a#b?c" has no query.
  size_t hash = url.find(u'#');
  if (hash != std::u16string_view::npos) {
    parts.has_fragment = true;
    parts.fragment = url.substr(hash + 1);
    url = url.substr(0, hash);
  }
  size_t question = url.find(u'?');
  if (question != std::u16string_view::npos) {
    parts.has_query = true;
    parts.query = url.substr(question + 1);
    url = url.substr(0, question);
  }
  parts.path = url;
  return parts;
}

std::u16string Join(const UrlParts& parts) {
  std::u16string out;
  if (parts.has_scheme) {
    out += parts.scheme + u":";
  }
  if (parts.has_authority) {
    out += u"//" + parts.authority;
  }
  out += parts.path;
  if (parts.has_query) {
    out += u"?" + parts.query;
  }
  if (parts.has_fragment) {
    out += u"#" + parts.fragment;
  }
  return out;
}

bool IsSingleDot(std::u16string_view segment) {
  // An escaped dot counts as a dot, in either case of the hex digit; otherwise "%2E" would stay in
  // the path as an ordinary name.
  return segment == u"." || ToLowerAscii(std::u16string(segment)) == u"%2e";
}

bool IsDoubleDot(std::u16string_view segment) {
  std::u16string lower = ToLowerAscii(std::u16string(segment));
  return lower == u".." || lower == u".%2e" || lower == u"%2e." ||
         lower == u"%2e%2e";
}

// Drops "." segments and lets each ".." take away the segment before it: "/a/b/../c" becomes
// "/a/c". Empty segments are kept, so "/a//b" is unchanged.
std::u16string RemoveDotSegments(std::u16string_view path) {
  if (path.empty()) {
    return std::u16string();
  }
  bool absolute = path[0] == u'/';
  if (absolute) {
    path.remove_prefix(1);
  }
  std::vector<std::u16string_view> segments;
  while (true) {
    size_t slash = path.find(u'/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::u16string_view::npos) {
      break;
    }
    path.remove_prefix(slash + 1);
  }
  std::vector<std::u16string_view> out;
  // A dot segment at the end names a directory, so "/a/b/.." becomes "/a/" and not "/a".
  bool trailing_slash = false;
  for (size_t i = 0; i < segments.size(); ++i) {
    bool last = i + 1 == segments.size();
    if (IsSingleDot(segments[i])) {
      trailing_slash = last;
      continue;
    }
    if (IsDoubleDot(segments[i])) {
      // At the root there is nothing to take away, and the ".." simply vanishes: "/../a" is "/a".
      if (!out.empty()) {
        out.pop_back();
      }
      trailing_slash = last;
      continue;
    }
    out.push_back(segments[i]);
  }
  std::u16string result = absolute ? u"/" : u"";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) {
      result += u'/';
    }
    result += out[i];
  }
  // Without the check for an empty list, "/.." would come out as "//".
  if (trailing_slash && !out.empty()) {
    result += u'/';
  }
  return result;
}

// "/C:" or "/C|" at the start of a file URL's path.
bool HasDriveLetter(std::u16string_view path) {
  // The drive must be a whole segment, so "/C:x" does not count.
  return path.size() >= 3 && path[0] == u'/' && IsAsciiAlpha(path[1]) &&
         (path[2] == u':' || path[2] == u'|') &&
         (path.size() == 3 || path[3] == u'/');
}

// A drive letter is the root of a Windows file URL: ".." never climbs over it.
std::u16string RemoveDotSegmentsForScheme(const std::u16string& scheme,
                                          const std::u16string& path) {
  // Only the part after the drive is cleaned: "/C:/../a" keeps "/C:" and becomes "/C:/a". A bare
  // "/C:" gains a slash.
  if (scheme == u"file" && HasDriveLetter(path)) {
    std::u16string rest = path.substr(3);
    return path.substr(0, 3) + RemoveDotSegments(rest.empty() ? u"/" : rest);
  }
  return RemoveDotSegments(path);
}

// |extra| holds the characters to be escaped in one part of a URL only; the others here are
// escaped in every part.
bool NeedsEscape(char16_t c, std::u16string_view extra) {
  return c <= 0x20 || c == 0x7f || c == u'"' || c == u'<' || c == u'>' ||
         extra.find(c) != std::u16string_view::npos;
}

std::u16string PercentEncodeBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (char byte : bytes) {
    auto b = static_cast<unsigned char>(byte);
    out += u'%';
    out += static_cast<char16_t>(kHex[b >> 4]);
    out += static_cast<char16_t>(kHex[b & 0xf]);
  }
  return out;
}

// Escapes what a browser escapes in a URL part; '%' stays, so an already
// escaped URL is left as it is.
std::u16string Escape(const std::u16string& text, std::u16string_view extra) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    // A run of non-ASCII units is converted in one piece, so that a surrogate pair is not split
    // between two conversions. U+00E9 becomes "%C3%A9".
    if (c >= 0x80) {
      size_t end = i;
      while (end < text.size() && text[end] >= 0x80) {
        ++end;
      }
      std::u16string_view run = text;
      out += PercentEncodeBytes(UTF16ToUTF8(run.substr(i, end - i)));
      i = end;
      continue;
    }
    if (NeedsEscape(c, extra)) {
      out += PercentEncodeBytes(std::string(1, static_cast<char>(c)));
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

// Lower-cases the host of an http(s) authority and drops a default port.
std::u16string CanonicalAuthority(const std::u16string& scheme,
                                  const std::u16string& authority) {
  // The last '@' ends the user info, which keeps its case; only what follows is lower-cased.
  size_t at = authority.rfind(u'@');
  size_t host_begin = at == std::u16string::npos ? 0 : at + 1;
  std::u16string userinfo = authority.substr(0, host_begin);
  std::u16string host_port = ToLowerAscii(authority.substr(host_begin));
  size_t bracket = host_port.rfind(u']');
  size_t colon = host_port.rfind(u':');
  // A colon inside an IPv6 literal is not a port separator: in "[::1]" the last colon lies before
  // the bracket, in "[::1]:80" after it.
  if (colon != std::u16string::npos &&
      (bracket == std::u16string::npos || colon > bracket)) {
    std::u16string port = host_port.substr(colon + 1);
    // An empty port goes too, so "host:" and "host" come out alike.
    if (port.empty() || (scheme == u"http" && port == u"80") ||
        (scheme == u"https" && port == u"443")) {
      host_port.resize(colon);
    }
  }
  return userinfo + host_port;
}

std::u16string Canonicalize(UrlParts parts) {
  if (parts.scheme == u"file") {
    parts.has_authority = true;
    if (ToLowerAscii(parts.authority) == u"localhost") {
      parts.authority.clear();
    }
  } else if (parts.has_authority) {
    parts.authority = CanonicalAuthority(parts.scheme, parts.authority);
  }
  if (parts.path.empty() && parts.has_authority) {
    parts.path = u"/";
  }
  // Each part is escaped separately with its own extra set, before Join adds the delimiters;
  // escaping the joined URL could not tell the parts apart.
  parts.path = Escape(parts.path, u"`{}");
  if (parts.has_query) {
    parts.query = Escape(parts.query, u"'");
  }
  if (parts.has_fragment) {
    parts.fragment = Escape(parts.fragment, u"`");
  }
  return Join(parts);
}

std::u16string MergePaths(const UrlParts& base, const std::u16string& path) {
  if (base.has_authority && base.path.empty()) {
    return u"/" + path;
  }
  // The reference replaces what follows the base's last slash: "/a/b" with "c" gives "/a/c".
  size_t slash = base.path.rfind(u'/');
  if (slash == std::u16string::npos) {
    return path;
  }
  return base.path.substr(0, slash + 1) + path;
}

}  // namespace

std::u16string ResolveUrl(const std::u16string& base,
                          const std::u16string& reference) {
  std::u16string ref = TrimUrl(reference);
  // A reference with its own scheme never looks at the base, so it resolves even when the base is
  // empty.
  std::u16string ref_scheme = ToLowerAscii(ref.substr(0, SchemeLength(ref)));
  if (!ref_scheme.empty()) {
    if (!IsHierarchical(ref_scheme)) {
      return ref;
    }
    BackslashesToSlashes(ref);
    UrlParts parts = Split(ref);
    parts.path = RemoveDotSegmentsForScheme(parts.scheme, parts.path);
    return Canonicalize(parts);
  }

  UrlParts b = Split(TrimUrl(base));
  if (!b.has_scheme) {
    return std::u16string();
  }
  // Such a base has no path to resolve against, but its fragment can be replaced: "about:blank"
  // with "#x" gives "about:blank#x".
  if (!IsHierarchical(b.scheme)) {
    if (ref.starts_with(u"#")) {
      b.has_fragment = true;
      b.fragment = ref.substr(1);
      return Join(b);
    }
    return std::u16string();
  }

  BackslashesToSlashes(ref);
  UrlParts r = Split(ref);
  UrlParts t;
  t.has_scheme = true;
  t.scheme = b.scheme;
  // A reference like "//host/x" takes only the scheme from the base.
  if (r.has_authority) {
    t.has_authority = true;
    t.authority = r.authority;
    t.path = RemoveDotSegmentsForScheme(t.scheme, r.path);
    t.has_query = r.has_query;
    t.query = r.query;
  } else {
    t.has_authority = b.has_authority;
    t.authority = b.authority;
    // An empty path means the same document: "?q" keeps the base's path and replaces its query,
    // while "#x" keeps both.
    if (r.path.empty()) {
      t.path = b.path;
      t.has_query = r.has_query || b.has_query;
      t.query = r.has_query ? r.query : b.query;
    } else {
      if (r.path[0] == u'/') {
        t.path = r.path;
        // On Windows "/x" stays on the base's drive.
        if (t.scheme == u"file" && HasDriveLetter(b.path) &&
            !HasDriveLetter(r.path)) {
          // With a base path of "/C:/a/b", "/x" becomes "/C:/x".
          t.path = b.path.substr(0, 3) + r.path;
        }
      } else {
        t.path = MergePaths(b, r.path);
      }
      // Dot segments go after the merge, since a leading ".." refers to the base's directory:
      // "/a/b/c" with "../d" merges to "/a/b/../d" and ends as "/a/d".
      t.path = RemoveDotSegmentsForScheme(t.scheme, t.path);
      t.has_query = r.has_query;
      t.query = r.query;
    }
  }
  // The base's fragment is never inherited, not even by an empty reference.
  t.has_fragment = r.has_fragment;
  t.fragment = r.fragment;
  return Canonicalize(t);
}

std::u16string UrlScheme(const std::u16string& url) {
  std::u16string trimmed = TrimUrl(url);
  return ToLowerAscii(trimmed.substr(0, SchemeLength(trimmed)));
}

std::string FileUrlToPath(const std::u16string& url) {
  std::u16string trimmed = TrimUrl(url);
  if (UrlScheme(trimmed) != u"file") {
    return std::string();
  }
  // Split then separates the query and fragment, which have no place in a path and are not used
  // below.
  BackslashesToSlashes(trimmed);
  UrlParts parts = Split(trimmed);
  std::u16string path = parts.path;
  if (HasDriveLetter(path)) {
    // Drops the leading slash and writes the older '|' form as a colon: "/C|/a" becomes "C:/a".
    path = path.substr(1);
    path[1] = u':';
  }
  if (parts.has_authority && !parts.authority.empty() &&
      ToLowerAscii(parts.authority) != u"localhost") {
    path = u"//" + parts.authority + path;
  }
  // Decoding works on UTF-8 bytes, so that "%C3%A9" forms one character. It comes after the split,
  // so that "%23" gives a '#' in the name and does not start a fragment.
  std::string encoded = UTF16ToUTF8(path);
  std::string decoded;
  decoded.reserve(encoded.size());
  auto hex_value = [](char c) -> int {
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
  };
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size() &&
        hex_value(encoded[i + 1]) >= 0 && hex_value(encoded[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(encoded[i + 1]) * 16 +
                                   hex_value(encoded[i + 2]));
      i += 2;
    } else {
      decoded += encoded[i];
    }
  }
  // This has to follow the decoding, as "%00" becomes a NUL only there. A C string made from such
  // a path would end early and name another file.
  if (decoded.find('\0') != std::string::npos) {
    return std::string();
  }
  return decoded;
}

std::u16string PathToFileUrl(const std::string& path) {
  std::string normalized = path;
  std::u16string authority;
  bool windows_drive = normalized.size() >= 3 &&
                       IsAsciiAlpha(static_cast<char16_t>(normalized[0])) &&
                       normalized[1] == ':' &&
                       (normalized[2] == '\\' || normalized[2] == '/');
  bool unc = normalized.starts_with("\\\\");
  // Only the Windows forms have their backslashes turned. In "/a\b" the backslash is part of a
  // name and is escaped as "%5C".
  if (windows_drive || unc) {
    for (char& c : normalized) {
      if (c == '\\') {
        c = '/';
      }
    }
  }
  if (unc) {
    size_t end = normalized.find('/', 2);
    if (end == std::string::npos) {
      end = normalized.size();
    }
    authority = UTF8ToUTF16(normalized.substr(2, end - 2));
    normalized.erase(0, end);
    if (normalized.empty()) {
      normalized.push_back('/');
    }
  } else if (!windows_drive && !normalized.starts_with("/")) {
    return std::u16string();
  }
  // '%', '?' and '#' are missing on purpose: escaped, they come back from FileUrlToPath as part of
  // the name. "a#b" is written "a%23b".
  static constexpr std::string_view kKept = "-._~/:@!$&'()*+,;=";
  std::u16string out = u"file://" + authority;
  // A drive's path is rooted under the empty authority: file:///C:/...
  if (windows_drive)
    out += u'/';
  for (char c : normalized) {
    auto b = static_cast<unsigned char>(c);
    if ((b < 0x80 && (IsAsciiAlpha(c) || IsAsciiDigit(c))) ||
        kKept.find(c) != std::string_view::npos) {
      out += static_cast<char16_t>(b);
    } else {
      out += PercentEncodeBytes(std::string_view(&c, 1));
    }
  }
  return out;
}

}  // namespace velto
