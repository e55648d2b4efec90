/*
 * Looks parsed selectors up by their text, moving a hit to the front of the list, and otherwise
 * parses and evicts from the back when full.
 */
#include "platform/renderer/dom/selectors/selector_cache.h"

#include <utility>

namespace velto::renderer {

SelectorCache::SelectorCache(size_t capacity) : capacity_(capacity) {}

SelectorCache::~SelectorCache() = default;

SelectorParseResult SelectorCache::Parse(std::u16string_view text) {
  auto found = index_.find(text);
  if (found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->result;
  }
  SelectorParseResult result = SelectorParser::Parse(text);
  if (capacity_ == 0 || text.size() > kMaxCachedLength)
    return result;
  if (entries_.size() == capacity_) {
    // The index key views this entry's text, so it must go before the entry does.
    index_.erase(entries_.back().text);
    entries_.pop_back();
  }
  entries_.push_front({std::u16string(text), result});
  index_.emplace(entries_.front().text, entries_.begin());
  return result;
}

}  // namespace velto::renderer
