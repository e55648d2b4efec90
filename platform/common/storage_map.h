// The items of one localStorage or sessionStorage area, as both processes
// keep them: keys in code-unit order (as Chromium's map gives key(n)), and
// Chromium's quota of 10 MiB an origin, keys and values counted in UTF-16
// code units of two bytes each.
#ifndef PLATFORM_COMMON_STORAGE_MAP_H_
#define PLATFORM_COMMON_STORAGE_MAP_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto {

// 10 MiB in code units.
inline constexpr size_t kStorageQuotaUnits = size_t{5} * 1024 * 1024;

class StorageMap {
 public:
  using Items = std::map<std::u16string, std::u16string>;

  explicit StorageMap(size_t quota_units = kStorageQuotaUnits);

  size_t length() const { return items_.size(); }
  // Keys and values together, in code units.
  size_t units_used() const { return units_used_; }
  const Items& items() const { return items_; }

  // The |index|th key, or nullopt past the end. A loop over key(i) walks
  // the map once: the last position is kept until the next change.
  std::optional<std::u16string> Key(size_t index) const;
  const std::u16string* Get(const std::u16string& key) const;

  // False, changing nothing, when the item would take the area over its
  // quota; a change that grows nothing is always allowed, as in Chromium,
  // so an area over its quota (a smaller quota since) can still shrink.
  // |old_value| (may be null) gets the value replaced, nullopt when new.
  bool SetItem(const std::u16string& key,
               const std::u16string& value,
               std::optional<std::u16string>* old_value = nullptr);
  // False when there was no such key.
  bool RemoveItem(const std::u16string& key,
                  std::u16string* old_value = nullptr);
  // False when it was empty.
  bool Clear();
  // Sets the item whatever the quota: what the browser holds.
  void Put(const std::u16string& key, const std::u16string& value);
  // Replaces every item, whatever the quota (what the browser sent, or
  // what its file held).
  void Assign(std::vector<std::pair<std::u16string, std::u16string>> items);

 private:
  void ForgetPosition() const;

  size_t quota_units_;
  Items items_;
  size_t units_used_ = 0;
  // key(n)'s last answer, to go on from.
  mutable std::optional<std::pair<size_t, Items::const_iterator>> position_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_STORAGE_MAP_H_
