// Parsed selectors by their text, most recently used kept: pages run the
// same few selectors over and over. Render thread only.
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_CACHE_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_CACHE_H_

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/renderer/dom/selectors/selector_parser.h"

namespace velto::renderer {

class SelectorCache {
 public:
  static constexpr size_t kDefaultCapacity = 64;
  // Longer texts are parsed every time rather than held.
  static constexpr size_t kMaxCachedLength = 1024;

  explicit SelectorCache(size_t capacity = kDefaultCapacity);
  SelectorCache(const SelectorCache&) = delete;
  SelectorCache& operator=(const SelectorCache&) = delete;
  ~SelectorCache();

  // What SelectorParser::Parse gives for |text| (failures too), parsed at
  // most once while it stays among the most recently used. The list stays
  // valid for its holder after the cache lets it go.
  SelectorParseResult Parse(std::u16string_view text);

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::u16string text;
    SelectorParseResult result;
  };

  size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  // Keyed by views of the entries' own text.
  std::unordered_map<std::u16string_view, std::list<Entry>::iterator> index_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_CACHE_H_
