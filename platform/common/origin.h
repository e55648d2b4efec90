// The origin of a URL or a document, as the URL and HTML Standards define it
// and as Chromium treats file: pages. A tuple (scheme, host, port), or
// opaque: a unique id, so that an opaque origin is same-origin only with
// itself and its copies. A file: origin is a tuple that serializes as
// "null" and, like an opaque one, is same-origin only with itself: two file
// pages cannot reach each other, though both read location.origin
// "file://" and share that storage key.
#ifndef PLATFORM_COMMON_ORIGIN_H_
#define PLATFORM_COMMON_ORIGIN_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

class Origin {
 public:
  // A new opaque origin.
  Origin();

  // http, https, ws, wss and ftp URLs give a tuple with the scheme's default
  // port when none is written; file: a file origin; blob: its inner URL's
  // when that is http(s) or file; anything else (data:, javascript:,
  // about:, an invalid URL) a new opaque origin.
  static Origin FromUrl(std::u16string_view url);
  static Origin FromUrl(std::string_view url);
  // The origin of a document at |url|: a sandboxed one's is opaque;
  // about:blank and about:srcdoc take their creator's, when they have one.
  static Origin ForDocument(std::u16string_view url,
                            const Origin* creator,
                            bool sandboxed);

  bool opaque() const { return kind_ == Kind::kOpaque; }
  bool is_file() const { return kind_ == Kind::kFile; }
  // Empty, and 0, for an opaque origin; "file" and the URL's host (empty
  // unless a share's server is named) for a file one.
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  // The effective port: the scheme's default when the URL names none.
  int port() const { return port_; }

  // ASCII: "https://example.com", "http://[::1]:8080"; "null" for an opaque
  // or a file origin. What the Origin header and script's `origin` say.
  std::string Serialize() const;
  // What location.origin says: as Serialize(), but "file://" for a file
  // origin. Also the key a file page's storage goes under.
  std::string SerializeForLocation() const;

  // Same scheme, host and port; an opaque or file origin only with itself.
  bool IsSameOriginWith(const Origin& other) const;
  // Schemeful same-site, as SameSite cookies compare: same scheme (ws as
  // http, wss as https) and the same registrable domain, or the same host
  // where there is none. An opaque origin is same-site only with itself.
  bool IsSameSiteWith(const Origin& other) const;
  // https, wss and file, and loopback: 127.0.0.0/8, [::1], "localhost" and
  // names under ".localhost".
  bool IsPotentiallyTrustworthy() const;

 private:
  enum class Kind { kTuple, kFile, kOpaque };

  Origin(Kind kind, std::string scheme, std::string host, int port);
  static uint64_t NewNonce();

  Kind kind_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
  // Tells one opaque or file origin from another; 0 for a tuple.
  uint64_t nonce_ = 0;
};

// The scheme's default port (http 80, https 443, ws 80, wss 443, ftp 21),
// or 0 when it is not one of those.
int DefaultPortForScheme(std::string_view scheme);

}  // namespace velto

#endif  // PLATFORM_COMMON_ORIGIN_H_
