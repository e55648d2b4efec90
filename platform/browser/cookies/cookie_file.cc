/*
 * Turns the jar's cookies into text and back: a header line, then one line of tab-separated fields
 * for each cookie. The text fields are percent-encoded, so no tab or newline inside a cookie can
 * break the layout. Reading undoes this field by field and drops a line that fails any check,
 * while keeping the good lines around it. The writer and ParseLine must agree on field order, flag
 * letters and SameSite names.
 */
#include "platform/browser/cookies/cookie_file.h"

#include <charconv>
#include <optional>

namespace velto::browser {
namespace {

// Compared as a whole on reading, so changing this text makes files written with the old one
// unreadable.
constexpr std::string_view kHeader = "velto-cookies 1";
// In order: name, value, domain, path, creation, last access, expiry, flags, SameSite. ParseLine
// picks fields by these positions.
constexpr size_t kFieldCount = 9;

// Escapes the percent sign too, or Decode would take a literal one for an escape: "a b%" becomes
// "a%20b%25".
std::string Encode(std::string_view field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : field) {
    // Without the cast, a byte of 0x80 or more could be negative and index outside kHex.
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7f || c == '%') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// Takes upper case only, as Encode writes it; "%2f" makes the line fail.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::optional<std::string> Decode(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // Both digits must lie within the field: "%4" at its end is refused, "%41" is read.
    if (i + 2 >= field.size()) {
      return std::nullopt;
    }
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step passes the percent sign.
    i += 2;
  }
  return out;
}

std::optional<int64_t> Number(std::string_view field) {
  int64_t value = 0;
  const auto [end, error] =
      std::from_chars(field.data(), field.data() + field.size(), value);
  // An empty field or an overflowing number sets |error|; the check of |end| refuses trailing
  // text, as in "12x".
  if (error != std::errc() || end != field.data() + field.size()) {
    return std::nullopt;
  }
  return value;
}

const char* SameSiteName(CookieSameSite same_site) {
  switch (same_site) {
    case CookieSameSite::kUnspecified:
      return "unspecified";
    case CookieSameSite::kNone:
      return "none";
    case CookieSameSite::kLax:
      return "lax";
    case CookieSameSite::kStrict:
      return "strict";
  }
  return "unspecified";
}

// Searches through SameSiteName so that both directions share one spelling. A new enumerator has
// to join this list as well, or lines that carry it are dropped.
std::optional<CookieSameSite> SameSiteFromName(std::string_view name) {
  for (CookieSameSite same_site :
       {CookieSameSite::kUnspecified, CookieSameSite::kNone,
        CookieSameSite::kLax, CookieSameSite::kStrict}) {
    if (name == SameSiteName(same_site)) {
      return same_site;
    }
  }
  return std::nullopt;
}

std::optional<Cookie> ParseLine(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const size_t tab = line.find('\t');
    // Empty fields are kept, so a cookie with no value or no flags still yields nine. Without a
    // further tab this takes the rest of the line.
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) {
      break;
    }
    line.remove_prefix(tab + 1);
  }
  if (fields.size() != kFieldCount) {
    return std::nullopt;
  }
  Cookie cookie;
  std::optional<std::string> name = Decode(fields[0]);
  std::optional<std::string> value = Decode(fields[1]);
  std::optional<std::string> domain = Decode(fields[2]);
  std::optional<std::string> path = Decode(fields[3]);
  std::optional<int64_t> creation = Number(fields[4]);
  std::optional<int64_t> last_access = Number(fields[5]);
  std::optional<int64_t> expiry = Number(fields[6]);
  std::optional<CookieSameSite> same_site = SameSiteFromName(fields[8]);
  if (!name || !value || !domain || domain->empty() || !path ||
      !path->starts_with("/") || !creation || !last_access || !expiry ||
      !same_site) {
    return std::nullopt;
  }
  // Starts from Cookie's defaults, so a missing letter leaves its default: host_only stays true
  // unless 'd' clears it. An unknown letter rejects the line.
  for (char flag : fields[7]) {
    switch (flag) {
      case 'p':
        cookie.persistent = true;
        break;
      case 'd':
        cookie.host_only = false;
        break;
      case 's':
        cookie.secure = true;
        break;
      case 'h':
        cookie.http_only = true;
        break;
      default:
        return std::nullopt;
    }
  }
  cookie.name = std::move(*name);
  cookie.value = std::move(*value);
  cookie.domain = std::move(*domain);
  cookie.path = std::move(*path);
  cookie.creation = *creation;
  cookie.last_access = *last_access;
  cookie.expiry = *expiry;
  cookie.same_site = *same_site;
  return cookie;
}

}  // namespace

std::string SerializeCookieFile(const std::vector<Cookie>& cookies) {
  std::string out(kHeader);
  out += '\n';
  for (const Cookie& cookie : cookies) {
    // A persistent, secure domain cookie gets "pds"; these letters are the ones ParseLine's switch
    // reads.
    std::string flags;
    if (cookie.persistent) {
      flags += 'p';
    }
    if (!cookie.host_only) {
      flags += 'd';
    }
    if (cookie.secure) {
      flags += 's';
    }
    if (cookie.http_only) {
      flags += 'h';
    }
    out += Encode(cookie.name) + '\t' + Encode(cookie.value) + '\t' +
           Encode(cookie.domain) + '\t' + Encode(cookie.path) + '\t' +
           std::to_string(cookie.creation) + '\t' +
           std::to_string(cookie.last_access) + '\t' +
           std::to_string(cookie.expiry) + '\t' + flags + '\t' +
           SameSiteName(cookie.same_site) + '\n';
  }
  return out;
}

std::vector<Cookie> ParseCookieFile(std::string_view contents,
                                    bool* well_formed) {
  std::vector<Cookie> cookies;
  const size_t first_end = contents.find('\n');
  // Empty contents fail here too, since they lack the header; no cookie is then read.
  if (contents.substr(0, first_end) != kHeader) {
    *well_formed = false;
    return cookies;
  }
  *well_formed = true;
  contents.remove_prefix(first_end == std::string_view::npos ? contents.size()
                                                             : first_end + 1);
  while (!contents.empty()) {
    const size_t end = contents.find('\n');
    const std::string_view line = contents.substr(0, end);
    // A bad line costs only its own cookie, but |well_formed| stays false from then on. A blank
    // line counts as bad; the newline ending the last line does not make one, as the loop stops on
    // empty contents.
    if (std::optional<Cookie> cookie = ParseLine(line)) {
      cookies.push_back(std::move(*cookie));
    } else {
      *well_formed = false;
    }
    contents.remove_prefix(end == std::string_view::npos ? contents.size()
                                                         : end + 1);
  }
  return cookies;
}

}  // namespace velto::browser
