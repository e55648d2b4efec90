/*
 * Stores preflight answers with an expiry time and says whether one of them covers a new request.
 * Every method that touches entries_ holds mutex_. An expired entry may stay until a lookup of its
 * key or an Add to a full cache meets it.
 */
#include "platform/browser/cors/preflight_cache.h"

#include <algorithm>
#include <utility>

namespace velto::browser::cors {

PreflightCache::PreflightCache(Clock clock)
    : clock_(clock ? std::move(clock)
                   : [] { return std::chrono::steady_clock::now(); }) {}

void PreflightCache::Add(const Key& key, PreflightResult result) {
  if (result.max_age().count() <= 0) {
    return;
  }
  // Read before the lock, so a caller's clock never runs under mutex_.
  const auto now = clock_();
  MutexLock lock(&mutex_);
  // Replacing a key does not grow the map, so nothing is evicted for it.
  if (!entries_.contains(key) && entries_.size() >= kMaxEntries) {
    std::erase_if(entries_, [now](const auto& entry) {
      return entry.second.expiry <= now;
    });
    if (entries_.size() >= kMaxEntries) {
      entries_.erase(std::min_element(
          entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.expiry < b.second.expiry;
          }));
    }
  }
  const auto expiry = now + result.max_age();
  entries_.insert_or_assign(key, Entry{std::move(result), expiry});
}

bool PreflightCache::CanSkipPreflight(
    const Key& key,
    const std::string& method,
    const std::vector<std::string>& unsafe_headers,
    bool include_credentials) {
  const auto now = clock_();
  MutexLock lock(&mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    return false;
  }
  if (it->second.expiry <= now) {
    entries_.erase(it);
    return false;
  }
  const PreflightResult& result = it->second.result;
  // An answer got with credentials also serves requests without them, but not the reverse.
  if (include_credentials && !result.credentials()) {
    return false;
  }
  // nullopt means allowed, hence the negation.
  return !result.EnsureAllowedRequest(method, unsafe_headers,
                                      include_credentials);
}

void PreflightCache::Remove(const Key& key) {
  MutexLock lock(&mutex_);
  entries_.erase(key);
}

size_t PreflightCache::size() {
  MutexLock lock(&mutex_);
  return entries_.size();
}

}  // namespace velto::browser::cors
