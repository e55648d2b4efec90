// The preflight answers of one browser context that still hold, keyed as
// Chromium keys them: the asking origin, the URL, and the site of the top
// frame the request was made under (the network isolation key's part that
// this platform has), so that one site's answers never serve another's
// pages. Any thread.
#ifndef PLATFORM_BROWSER_CORS_PREFLIGHT_CACHE_H_
#define PLATFORM_BROWSER_CORS_PREFLIGHT_CACHE_H_

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/browser/cors/preflight_result.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser::cors {

class PreflightCache {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  struct Key {
    std::string origin;
    std::string url;
    std::string top_frame_site;
    bool operator<(const Key& other) const {
      return std::tie(origin, url, top_frame_site) <
             std::tie(other.origin, other.url, other.top_frame_site);
    }
  };

  // As Chromium, a bound on the entries, the first to expire going first.
  static constexpr size_t kMaxEntries = 1024;

  // |clock| for tests; the steady clock otherwise.
  explicit PreflightCache(Clock clock = nullptr);
  PreflightCache(const PreflightCache&) = delete;
  PreflightCache& operator=(const PreflightCache&) = delete;

  // Keeps |result| under |key| for its max age (not at all for 0).
  void Add(const Key& key, PreflightResult result) EXCLUDES(mutex_);
  // Whether an answer under |key| that has not expired lets the request
  // go without a preflight.
  bool CanSkipPreflight(const Key& key,
                        const std::string& method,
                        const std::vector<std::string>& unsafe_headers,
                        bool include_credentials) EXCLUDES(mutex_);
  // The request the answer let go failed its CORS check: it is not asked
  // again from the cache.
  void Remove(const Key& key) EXCLUDES(mutex_);

  size_t size() EXCLUDES(mutex_);

 private:
  struct Entry {
    PreflightResult result;
    std::chrono::steady_clock::time_point expiry;
  };

  const Clock clock_;
  Mutex mutex_;
  std::map<Key, Entry> entries_ GUARDED_BY(mutex_);
};

}  // namespace velto::browser::cors

#endif  // PLATFORM_BROWSER_CORS_PREFLIGHT_CACHE_H_
