// The browser process's cookies: one jar for every request of every
// renderer, whatever the transport, and for document.cookie. It stores what
// Set-Cookie lines and scripts set and answers what a request or a script
// may read, by RFC 6265bis as Chromium applies it: host-only and domain
// cookies (never on a public suffix), paths and the default path,
// Expires and Max-Age (Max-Age wins, a date in the past deletes, expiry at
// most 400 days ahead), Secure (set from and sent to secure origins, loopback
// among them), HttpOnly (out of script's reach), SameSite (None needs
// Secure; no attribute is Lax), the __Secure- and __Host- prefixes, and
// 4096 bytes of name and value at most, 180 cookies for a site and 3300 in
// all. Only http(s) and ws(s) URLs have cookies. Any thread.
#ifndef PLATFORM_BROWSER_COOKIES_COOKIE_JAR_H_
#define PLATFORM_BROWSER_COOKIES_COOKIE_JAR_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/cookies/cookie.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {

class CookieFileWriter;

// How a request or a document stands to the site its cookies are for,
// from least to most trusted.
enum class SameSiteContext {
  kCrossSite,
  // A cross-site top-level navigation with an unsafe method (POST): Lax
  // cookies may be set, not sent.
  kLaxMethodUnsafe,
  // A cross-site top-level navigation with a safe method: Lax cookies too.
  kLax,
  // A same-site request: Strict cookies too.
  kStrict,
};

struct CookieAccess {
  SameSiteContext same_site = SameSiteContext::kCrossSite;
  // HTTP reads and sets HttpOnly cookies; document.cookie neither.
  bool http = true;
};

// Why a Set-Cookie line, or a script's write, was not stored.
enum class CookieSetStatus {
  kStored,
  // An expiry in the past removed the cookie (if there was one).
  kDeleted,
  kNotCookieable,
  kMalformed,
  kBadDomain,
  kPublicSuffixDomain,
  kSecureFromInsecure,
  kHttpOnlyFromScript,
  kSameSiteNoneInsecure,
  kCrossSite,
  kBadPrefix,
  kOverwritesSecure,
  kOverwritesHttpOnly,
};

// Its short name for the event log ("stored", "bad_domain", ...).
const char* CookieSetStatusName(CookieSetStatus status);

class CookieJar {
 public:
  using Clock = std::function<CookieTime()>;

  // |clock| gives the time; the system's when null.
  explicit CookieJar(Clock clock = nullptr);
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;
  ~CookieJar();

  // The Cookie header's value for |url| ("" when none may go): longest path
  // first, then the earliest created.
  std::string CookieHeader(std::string_view url, const CookieAccess& access)
      EXCLUDES(mutex_);
  // Stores what one Set-Cookie line of a response from |url| (or, with
  // |access|.http false, a script's document.cookie write) asks.
  CookieSetStatus SetFromLine(std::string_view url,
                              std::string_view line,
                              const CookieAccess& access) EXCLUDES(mutex_);

  // Every live cookie, in no order.
  std::vector<Cookie> AllCookies() EXCLUDES(mutex_);

  // Takes in cookies read back from disk; expired ones stay out.
  void Restore(std::vector<Cookie> cookies) EXCLUDES(mutex_);
  // From now on every change is handed to |writer| (session cookies only
  // when |persist_session_cookies|).
  void SetWriter(std::shared_ptr<CookieFileWriter> writer,
                 bool persist_session_cookies) EXCLUDES(mutex_);
  // What SetWriter's writer is to write: the cookies it keeps.
  std::vector<Cookie> CookiesToPersist() EXCLUDES(mutex_);

 private:
  CookieTime Now() const;
  // A creation time later than every earlier one, so that order holds.
  CookieTime NextCreationTime(CookieTime now) REQUIRES(mutex_);
  // Drops what has expired under |key|, then, when it holds too many, the
  // least recently used (cookies that are not Secure first); then the
  // same over the whole jar.
  void Evict(const std::string& key, CookieTime now) REQUIRES(mutex_);
  void EvictGlobally(CookieTime now) REQUIRES(mutex_);
  void Changed() REQUIRES(mutex_);
  size_t CountLocked() const REQUIRES(mutex_);

  const Clock clock_;
  Mutex mutex_;
  // By the registrable domain (or, where none, the host) of the cookies'
  // domain: every cookie a host may be sent lies under that host's key.
  std::map<std::string, std::vector<Cookie>> cookies_ GUARDED_BY(mutex_);
  CookieTime last_creation_ GUARDED_BY(mutex_) = 0;
  std::shared_ptr<CookieFileWriter> writer_ GUARDED_BY(mutex_);
  bool persist_session_cookies_ GUARDED_BY(mutex_) = false;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_COOKIE_JAR_H_
