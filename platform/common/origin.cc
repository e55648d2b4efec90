#include "platform/common/origin.h"

#include <atomic>
#include <optional>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/common/registrable_domain.h"
#include "platform/common/string_util.h"
#include "platform/common/url_host.h"

namespace velto {
namespace {

// The URL Standard's leading and trailing C0 controls and spaces go, and
// tabs and newlines anywhere.
std::string TrimUrl(std::string_view url) {
  size_t begin = 0;
  size_t end = url.size();
  while (begin < end && static_cast<unsigned char>(url[begin]) <= 0x20) {
    ++begin;
  }
  while (end > begin && static_cast<unsigned char>(url[end - 1]) <= 0x20) {
    --end;
  }
  std::string out;
  for (char c : url.substr(begin, end - begin)) {
    if (c != '\t' && c != '\n' && c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

// The lower-cased scheme before the first ':', or empty.
std::string SchemeOf(std::string_view url, size_t* rest) {
  if (url.empty() || !IsAsciiAlpha(url[0])) {
    return std::string();
  }
  for (size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') {
      *rest = i + 1;
      return ToLowerAscii(std::string(url.substr(0, i)));
    }
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' &&
        c != '.') {
      return std::string();
    }
  }
  return std::string();
}

// The host and port of a special URL's authority, after "scheme:".
std::optional<std::pair<std::string, int>> HostAndPort(
    std::string_view rest,
    std::string_view scheme) {
  // Special schemes take any run of slashes and backslashes here.
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) {
    rest.remove_prefix(1);
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  int port = DefaultPortForScheme(scheme);
  const size_t bracket = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos &&
      (bracket == std::string_view::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    const std::string_view digits = authority.substr(colon + 1);
    if (!digits.empty()) {
      int value = 0;
      for (char c : digits) {
        if (!IsAsciiDigit(c)) {
          return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > 65535) {
          return std::nullopt;
        }
      }
      port = value;
    }
  }
  std::optional<UrlHost> parsed = ParseUrlHost(host);
  if (!parsed) {
    return std::nullopt;
  }
  return std::make_pair(std::move(parsed->text), port);
}

bool IsTupleScheme(std::string_view scheme) {
  return DefaultPortForScheme(scheme) != 0;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "[::1]" || host == "localhost" || host.ends_with(".localhost")) {
    return true;
  }
  std::optional<UrlHost> parsed = ParseUrlHost(host);
  return parsed && parsed->kind == UrlHost::Kind::kIPv4 &&
         (parsed->ipv4 >> 24) == 127;
}

// Sites compare ws as http and wss as https.
std::string_view SiteScheme(std::string_view scheme) {
  if (scheme == "ws") {
    return "http";
  }
  if (scheme == "wss") {
    return "https";
  }
  return scheme;
}

std::string SiteDomain(const std::string& host) {
  std::string domain = RegistrableDomain(host);
  return domain.empty() ? host : domain;
}

}  // namespace

int DefaultPortForScheme(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") {
    return 80;
  }
  if (scheme == "https" || scheme == "wss") {
    return 443;
  }
  if (scheme == "ftp") {
    return 21;
  }
  return 0;
}

Origin::Origin() : Origin(Kind::kOpaque, "", "", 0) {}

Origin::Origin(Kind kind, std::string scheme, std::string host, int port)
    : kind_(kind),
      scheme_(std::move(scheme)),
      host_(std::move(host)),
      port_(port),
      nonce_(kind == Kind::kTuple ? 0 : NewNonce()) {}

// static
uint64_t Origin::NewNonce() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// static
Origin Origin::FromUrl(std::u16string_view url) {
  return FromUrl(std::string_view(UTF16ToUTF8(url)));
}

// static
Origin Origin::FromUrl(std::string_view raw_url) {
  const std::string url = TrimUrl(raw_url);
  size_t rest = 0;
  const std::string scheme = SchemeOf(url, &rest);
  std::string_view after = url;
  after.remove_prefix(rest);
  if (IsTupleScheme(scheme)) {
    std::optional<std::pair<std::string, int>> host_port =
        HostAndPort(after, scheme);
    if (!host_port) {
      return Origin();
    }
    return Origin(Kind::kTuple, scheme, std::move(host_port->first),
                  host_port->second);
  }
  if (scheme == "file") {
    std::string host;
    if (after.starts_with("//") || after.starts_with("\\\\")) {
      std::string_view authority = after.substr(2);
      authority = authority.substr(0, authority.find_first_of("/\\?#"));
      if (!authority.empty()) {
        std::optional<UrlHost> parsed = ParseUrlHost(authority);
        if (!parsed) {
          return Origin();
        }
        host = parsed->text == "localhost" ? "" : parsed->text;
      }
    }
    return Origin(Kind::kFile, "file", std::move(host), 0);
  }
  if (scheme == "blob") {
    Origin inner = FromUrl(after);
    if (inner.scheme_ == "http" || inner.scheme_ == "https" ||
        inner.is_file()) {
      return inner;
    }
  }
  return Origin();
}

// static
Origin Origin::ForDocument(std::u16string_view url,
                           const Origin* creator,
                           bool sandboxed) {
  if (sandboxed) {
    return Origin();
  }
  if (creator) {
    std::string lower = ToLowerAscii(UTF16ToUTF8(url));
    lower = lower.substr(0, lower.find_first_of("?#"));
    if (lower == "about:blank" || lower == "about:srcdoc") {
      return *creator;
    }
  }
  return FromUrl(url);
}

std::string Origin::Serialize() const {
  if (kind_ != Kind::kTuple) {
    return "null";
  }
  std::string text = scheme_ + "://" + host_;
  if (port_ != DefaultPortForScheme(scheme_)) {
    // Not ":" + a string: gcc 12 at -O3 takes that for an overlapping copy
    // (-Wrestrict).
    text += ':';
    text += std::to_string(port_);
  }
  return text;
}

std::string Origin::SerializeForLocation() const {
  return kind_ == Kind::kFile ? "file://" : Serialize();
}

bool Origin::IsSameOriginWith(const Origin& other) const {
  if (kind_ != other.kind_) {
    return false;
  }
  if (kind_ != Kind::kTuple) {
    return nonce_ == other.nonce_;
  }
  return scheme_ == other.scheme_ && host_ == other.host_ &&
         port_ == other.port_;
}

bool Origin::IsSameSiteWith(const Origin& other) const {
  if (opaque() || other.opaque()) {
    return IsSameOriginWith(other);
  }
  if (SiteScheme(scheme_) != SiteScheme(other.scheme_)) {
    return false;
  }
  return SiteDomain(host_) == SiteDomain(other.host_);
}

bool Origin::IsPotentiallyTrustworthy() const {
  switch (kind_) {
    case Kind::kOpaque:
      return false;
    case Kind::kFile:
      return true;
    case Kind::kTuple:
      return scheme_ == "https" || scheme_ == "wss" || IsLoopbackHost(host_);
  }
  return false;
}

}  // namespace velto
