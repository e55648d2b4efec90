/*
 * Decides which cookies a URL may set and read, and holds them in lists keyed by registrable
 * domain. SetFromLine() parses and checks a line without the lock, then takes it to replace,
 * delete or add a cookie and to trim the lists. CookieHeader() looks under the one key its host
 * maps to, filters through MaySend() and joins what is left. The time is read once per call,
 * before the lock, so that one call judges its cookies by one instant. When either method alters
 * the set of cookies, Changed() wakes the file writer.
 */
#include "platform/browser/cookies/cookie_jar.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <utility>

#include "platform/browser/cookies/cookie_file_writer.h"
#include "platform/browser/cookies/cookie_url.h"
#include "platform/browser/cookies/set_cookie_line.h"
#include "platform/common/ascii.h"
#include "platform/common/registrable_domain.h"
#include "platform/common/url_host.h"

namespace velto::browser {
namespace {

// As Chromium: a site keeps 180 cookies and the jar 3300; past that the
// least recently used go, down to 150 and 3000.
constexpr size_t kMaxCookiesPerKey = 180;
// Purging goes well below the limit, so that a full site is not sorted again for each new cookie:
// the 181st leaves 150, and 30 more fit before the next purge.
constexpr size_t kPurgedCookiesPerKey = 150;
constexpr size_t kMaxCookies = 3300;
constexpr size_t kPurgedCookies = 3000;
// No cookie lives longer than 400 days from when it is set.
constexpr int64_t kMaxExpirySeconds = 400LL * 24 * 60 * 60;

// A host and the parent domains whose cookies it may get share one key, so a single lookup finds
// them: a.example.com and example.com both give example.com.
std::string KeyFor(const std::string& domain) {
  std::string key = RegistrableDomain(domain);
  return key.empty() ? domain : key;
}

// A session cookie does not expire here, whatever its expiry field holds. The bound is inclusive:
// an expiry equal to |now| has passed.
bool IsExpired(const Cookie& cookie, CookieTime now) {
  return cookie.persistent && cookie.expiry <= now;
}

bool HasPrefix(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix);
}

bool MaySend(const Cookie& cookie,
             const CookieUrl& url,
             const CookieAccess& access) {
  if (cookie.host_only ? url.host != cookie.domain
                       : !DomainMatches(url.host, cookie.domain)) {
    return false;
  }
  if (!PathMatches(url.path, cookie.path)) {
    return false;
  }
  if ((cookie.secure && !url.secure) || (cookie.http_only && !access.http)) {
    return false;
  }
  switch (cookie.same_site) {
    case CookieSameSite::kNone:
      return true;
    case CookieSameSite::kStrict:
      return access.same_site == SameSiteContext::kStrict;
    case CookieSameSite::kLax:
    case CookieSameSite::kUnspecified:
      // Rests on the order of SameSiteContext: kLax and kStrict pass, kLaxMethodUnsafe and
      // kCrossSite do not.
      return access.same_site >= SameSiteContext::kLax;
  }
  return false;
}

// The cap comes before the multiplication, so that a saturated Max-Age cannot overflow: INT64_MAX
// seconds becomes 34,560,000, which is 400 days. Both callers pass a positive number.
CookieTime SaturatingAdd(CookieTime now, int64_t seconds) {
  const int64_t capped = std::min(seconds, kMaxExpirySeconds);
  return now + capped * kMicrosecondsPerSecond;
}

}  // namespace

const char* CookieSetStatusName(CookieSetStatus status) {
  switch (status) {
    case CookieSetStatus::kStored:
      return "stored";
    case CookieSetStatus::kDeleted:
      return "deleted";
    case CookieSetStatus::kNotCookieable:
      return "not_cookieable";
    case CookieSetStatus::kMalformed:
      return "malformed";
    case CookieSetStatus::kBadDomain:
      return "bad_domain";
    case CookieSetStatus::kPublicSuffixDomain:
      return "public_suffix_domain";
    case CookieSetStatus::kSecureFromInsecure:
      return "secure_from_insecure";
    case CookieSetStatus::kHttpOnlyFromScript:
      return "http_only_from_script";
    case CookieSetStatus::kSameSiteNoneInsecure:
      return "same_site_none_insecure";
    case CookieSetStatus::kCrossSite:
      return "cross_site";
    case CookieSetStatus::kBadPrefix:
      return "bad_prefix";
    case CookieSetStatus::kOverwritesSecure:
      return "overwrites_secure";
    case CookieSetStatus::kOverwritesHttpOnly:
      return "overwrites_http_only";
  }
  return "unknown";
}

CookieJar::CookieJar(Clock clock) : clock_(std::move(clock)) {}

CookieJar::~CookieJar() = default;

// Microseconds, the unit in which expiry, creation and last access are compared; a clock passed in
// must count in the same one.
CookieTime CookieJar::Now() const {
  if (clock_) {
    return clock_();
  }
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Steps past the last time given out when the clock stands still or goes back: with last_creation_
// at 1000 and |now| at 990 the result is 1001.
CookieTime CookieJar::NextCreationTime(CookieTime now) {
  last_creation_ = std::max(now, last_creation_ + 1);
  return last_creation_;
}

std::string CookieJar::CookieHeader(std::string_view url_text,
                                    const CookieAccess& access) {
  const std::optional<CookieUrl> url = ParseCookieUrl(url_text);
  if (!url) {
    return std::string();
  }
  const CookieTime now = Now();
  MutexLock lock(&mutex_);
  auto it = cookies_.find(KeyFor(url->host));
  if (it == cookies_.end()) {
    return std::string();
  }
  std::vector<Cookie>& cookies = it->second;
  const size_t before = cookies.size();
  // Done before |sent| is filled, since erasing moves the elements its pointers refer to.
  std::erase_if(cookies,
                [now](const Cookie& cookie) { return IsExpired(cookie, now); });
  if (cookies.size() != before) {
    Changed();
  }
  std::vector<Cookie*> sent;
  for (Cookie& cookie : cookies) {
    if (MaySend(cookie, *url, access)) {
      sent.push_back(&cookie);
    }
  }
  // Paths that match one request are prefixes of it, so the longer is the more specific: /app/x
  // goes before /app, and two cookies on /app go by creation time.
  std::sort(sent.begin(), sent.end(), [](const Cookie* a, const Cookie* b) {
    if (a->path.size() != b->path.size()) {
      return a->path.size() > b->path.size();
    }
    return a->creation < b->creation;
  });
  std::string header;
  for (Cookie* cookie : sent) {
    // Feeds the least-recently-used eviction. It does not call Changed(), so a new access time
    // alone causes no disk write.
    cookie->last_access = now;
    if (!header.empty()) {
      header += "; ";
    }
    // A nameless cookie goes as its bare value: a=1 followed by a nameless x gives "a=1; x".
    if (!cookie->name.empty()) {
      header += cookie->name + "=";
    }
    header += cookie->value;
  }
  return header;
}

// Checks that need only the line, the URL and |access| come first, and the first to fail gives the
// result. A refused line leaves the jar as it was.
CookieSetStatus CookieJar::SetFromLine(std::string_view url_text,
                                       std::string_view line,
                                       const CookieAccess& access) {
  const std::optional<CookieUrl> url = ParseCookieUrl(url_text);
  if (!url) {
    return CookieSetStatus::kNotCookieable;
  }
  std::optional<SetCookieLine> parsed = ParseSetCookieLine(line);
  if (!parsed) {
    return CookieSetStatus::kMalformed;
  }
  const CookieTime now = Now();
  Cookie cookie;
  cookie.name = std::move(parsed->name);
  cookie.value = std::move(parsed->value);
  if (parsed->max_age) {
    cookie.persistent = true;
    // Zero or less gives the smallest time there is, which counts as expired whatever the clock
    // says.
    cookie.expiry = *parsed->max_age <= 0
                        ? std::numeric_limits<CookieTime>::min()
                        : SaturatingAdd(now, *parsed->max_age);
  } else if (parsed->expires) {
    cookie.persistent = true;
    // Expires is in whole seconds and |now| in microseconds. With |now| at 1,000,500,000 and
    // Expires at 1060, 60 seconds lie ahead and the expiry is 1,060,500,000. Going through the
    // difference puts dates under the 400-day cap too.
    const int64_t seconds_ahead =
        *parsed->expires - now / kMicrosecondsPerSecond;
    cookie.expiry = seconds_ahead <= 0 ? std::numeric_limits<CookieTime>::min()
                                       : SaturatingAdd(now, seconds_ahead);
  }

  if (parsed->domain) {
    const std::optional<UrlHost> domain = ParseUrlHost(*parsed->domain);
    if (!domain) {
      return CookieSetStatus::kBadDomain;
    }
    // Tested before DomainMatches(), which by itself would let a.co.uk set a cookie for all of
    // co.uk.
    if (IsPublicSuffix(domain->text)) {
      // A public suffix may set cookies only for itself.
      if (domain->text != url->host) {
        return CookieSetStatus::kPublicSuffixDomain;
      }
      cookie.domain = url->host;
    } else if (!DomainMatches(url->host, domain->text)) {
      return CookieSetStatus::kBadDomain;
    } else if (IsIpAddressHost(url->host)) {
      // An address has no sub-domains: its cookies are its own.
      cookie.domain = url->host;
    } else {
      // The one branch that widens a cookie to sub-domains: Domain=example.com set by
      // a.example.com also reaches b.example.com.
      cookie.domain = domain->text;
      cookie.host_only = false;
    }
  } else {
    cookie.domain = url->host;
  }
  cookie.path = parsed->path ? *parsed->path : DefaultCookiePath(url->path);
  cookie.secure = parsed->secure;
  cookie.http_only = parsed->http_only;
  cookie.same_site = parsed->same_site;

  if (cookie.secure && !url->secure) {
    return CookieSetStatus::kSecureFromInsecure;
  }
  if (cookie.http_only && !access.http) {
    return CookieSetStatus::kHttpOnlyFromScript;
  }
  if (cookie.same_site == CookieSameSite::kNone && !cookie.secure) {
    return CookieSetStatus::kSameSiteNoneInsecure;
  }
  if (cookie.same_site != CookieSameSite::kNone &&
      access.same_site == SameSiteContext::kCrossSite) {
    return CookieSetStatus::kCrossSite;
  }
  // A nameless cookie is sent as its bare value, so the value __Host-a=1 would look to a server
  // like a prefixed cookie. Such a value is refused whatever its attributes.
  const std::string_view prefixed =
      cookie.name.empty() ? cookie.value : cookie.name;
  if (cookie.name.empty() &&
      (HasPrefix(prefixed, "__Secure-") || HasPrefix(prefixed, "__Host-"))) {
    return CookieSetStatus::kBadPrefix;
  }
  if (HasPrefix(cookie.name, "__Secure-") && !cookie.secure) {
    return CookieSetStatus::kBadPrefix;
  }
  // The Domain attribute itself is tested, not host_only, because one that names an IP address
  // leaves the cookie host-only and still breaks the rule of the prefix.
  if (HasPrefix(cookie.name, "__Host-") &&
      (!cookie.secure || parsed->domain || cookie.path != "/")) {
    return CookieSetStatus::kBadPrefix;
  }

  const std::string key = KeyFor(cookie.domain);
  MutexLock lock(&mutex_);
  // Makes an empty list for a new key. The refusals below need a cookie already in the list, so
  // they leave no empty one behind; the deletion path erases the key itself.
  std::vector<Cookie>& cookies = cookies_[key];
  if (!cookie.secure && !url->secure) {
    // An insecure page may not shadow a Secure cookie.
    for (const Cookie& existing : cookies) {
      // Domains are compared both ways, paths only one way. Against a Secure cookie on /login, the
      // same name on /login/en is refused, while on / it passes this test.
      if (existing.secure && existing.name == cookie.name &&
          (DomainMatches(existing.domain, cookie.domain) ||
           DomainMatches(cookie.domain, existing.domain)) &&
          PathMatches(cookie.path, existing.path)) {
        return CookieSetStatus::kOverwritesSecure;
      }
    }
  }
  auto old = std::find_if(cookies.begin(), cookies.end(),
                          [&cookie](const Cookie& existing) {
                            return existing.IsSameCookieAs(cookie);
                          });
  bool removed = false;
  if (old != cookies.end()) {
    // Must come before the erase, so that a refused script leaves the old cookie in place.
    if (old->http_only && !access.http) {
      return CookieSetStatus::kOverwritesHttpOnly;
    }
    // A replaced cookie keeps its creation time, and with it its place in CookieHeader()'s order.
    cookie.creation = old->creation;
    cookies.erase(old);
    removed = true;
  } else {
    cookie.creation = NextCreationTime(now);
  }
  cookie.last_access = now;
  // A past expiry deletes: the old cookie is already erased and the new one is not added. The
  // result is kDeleted even when nothing matched, but a write is scheduled only if something went.
  if (IsExpired(cookie, now)) {
    if (cookies.empty()) {
      cookies_.erase(key);
    }
    if (removed) {
      Changed();
    }
    return CookieSetStatus::kDeleted;
  }
  cookies.push_back(std::move(cookie));
  // |cookies| must not be used from here on, since Evict() may erase the map entry it refers to.
  Evict(key, now);
  EvictGlobally(now);
  Changed();
  return CookieSetStatus::kStored;
}

std::vector<Cookie> CookieJar::AllCookies() {
  const CookieTime now = Now();
  MutexLock lock(&mutex_);
  std::vector<Cookie> all;
  for (const auto& [key, cookies] : cookies_) {
    for (const Cookie& cookie : cookies) {
      // Expired cookies are skipped but left in place, so this read changes nothing and schedules
      // no write.
      if (!IsExpired(cookie, now)) {
        all.push_back(cookie);
      }
    }
  }
  return all;
}

// Does not call Changed(), so taking in the file's cookies does not by itself write them out
// again. Among duplicates the last wins, also over a cookie the jar already holds.
void CookieJar::Restore(std::vector<Cookie> cookies) {
  const CookieTime now = Now();
  MutexLock lock(&mutex_);
  for (Cookie& cookie : cookies) {
    if (IsExpired(cookie, now)) {
      continue;
    }
    // Keeps new cookies sorting after restored ones, even if the clock has gone back since those
    // were made.
    last_creation_ = std::max(last_creation_, cookie.creation);
    std::vector<Cookie>& under_key = cookies_[KeyFor(cookie.domain)];
    std::erase_if(under_key, [&cookie](const Cookie& existing) {
      return existing.IsSameCookieAs(cookie);
    });
    under_key.push_back(std::move(cookie));
  }
  for (auto& [key, under_key] : cookies_) {
    Evict(key, now);
  }
  EvictGlobally(now);
}

void CookieJar::SetWriter(std::shared_ptr<CookieFileWriter> writer,
                          bool persist_session_cookies) {
  MutexLock lock(&mutex_);
  // Schedules nothing by itself: the first write comes with the next Changed().
  writer_ = std::move(writer);
  persist_session_cookies_ = persist_session_cookies;
}

std::vector<Cookie> CookieJar::CookiesToPersist() {
  const CookieTime now = Now();
  MutexLock lock(&mutex_);
  std::vector<Cookie> kept;
  for (const auto& [key, cookies] : cookies_) {
    for (const Cookie& cookie : cookies) {
      if ((cookie.persistent || persist_session_cookies_) &&
          !IsExpired(cookie, now)) {
        kept.push_back(cookie);
      }
    }
  }
  return kept;
}

void CookieJar::Evict(const std::string& key, CookieTime now) {
  auto it = cookies_.find(key);
  if (it == cookies_.end()) {
    return;
  }
  std::vector<Cookie>& cookies = it->second;
  std::erase_if(cookies,
                [now](const Cookie& cookie) { return IsExpired(cookie, now); });
  if (cookies.size() > kMaxCookiesPerKey) {
    // Those that are not Secure go first, each kind least recently used
    // first.
    std::stable_sort(cookies.begin(), cookies.end(),
                     [](const Cookie& a, const Cookie& b) {
                       if (a.secure != b.secure) {
                         return !a.secure;
                       }
                       return a.last_access < b.last_access;
                     });
    // The sort has put those to go at the front: of 181 cookies the first 31 are erased and 150
    // stay.
    cookies.erase(cookies.begin(),
                  cookies.begin() + static_cast<std::ptrdiff_t>(
                                        cookies.size() - kPurgedCookiesPerKey));
  }
  if (cookies.empty()) {
    cookies_.erase(it);
  }
}

void CookieJar::EvictGlobally(CookieTime now) {
  // Expired cookies count here as well, so the sweep below may be enough and no live cookie need
  // go.
  if (CountLocked() <= kMaxCookies) {
    return;
  }
  for (auto& [key, cookies] : cookies_) {
    std::erase_if(cookies, [now](const Cookie& cookie) {
      return IsExpired(cookie, now);
    });
  }
  size_t count = CountLocked();
  if (count > kMaxCookies) {
    std::vector<CookieTime> accesses;
    for (const auto& [key, cookies] : cookies_) {
      for (const Cookie& cookie : cookies) {
        accesses.push_back(cookie.last_access);
      }
    }
    // The least recently used go, exactly as many as must.
    const size_t to_remove = count - kPurgedCookies;
    // Finds the cut without a full sort. With 3301 live cookies |to_remove| is 301, and index 300
    // then holds the 301st oldest access time.
    std::nth_element(
        accesses.begin(),
        accesses.begin() + static_cast<std::ptrdiff_t>(to_remove - 1),
        accesses.end());
    const CookieTime cut = accesses[to_remove - 1];
    size_t removed = 0;
    for (auto& [key, cookies] : cookies_) {
      std::erase_if(cookies, [&](const Cookie& cookie) {
        // Cookies can share the access time at the cut, as one CookieHeader() call stamps all it
        // sends alike. The counter stops the removal at the exact number.
        if (removed < to_remove && cookie.last_access <= cut) {
          ++removed;
          return true;
        }
        return false;
      });
    }
  }
  // Also drops keys whose lists an earlier CookieHeader() emptied.
  std::erase_if(cookies_,
                [](const auto& entry) { return entry.second.empty(); });
}

size_t CookieJar::CountLocked() const {
  size_t count = 0;
  for (const auto& [key, cookies] : cookies_) {
    count += cookies.size();
  }
  return count;
}

// Runs with mutex_ held, so locks are taken in the order jar, then writer. Schedule() only sets a
// flag and signals, so the jar is not held up by the disk.
void CookieJar::Changed() {
  if (writer_) {
    writer_->Schedule();
  }
}

}  // namespace velto::browser
