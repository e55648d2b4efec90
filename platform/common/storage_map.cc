/*
 * Keeps an ordered map of items beside a running total of their units, so that a quota check needs
 * no walk over the map. Every change has to adjust the total in step, and one that adds or removes
 * keys also drops the position Key() caches. Key() writes that cache although it is const, so
 * calls from several threads need a lock outside.
 */
#include "platform/common/storage_map.h"

#include <iterator>

namespace velto {

StorageMap::StorageMap(size_t quota_units) : quota_units_(quota_units) {}

std::optional<std::u16string> StorageMap::Key(size_t index) const {
  if (index >= items_.size())
    return std::nullopt;
  Items::const_iterator it = items_.begin();
  size_t at = 0;
  // The walk only goes forward: after Key(4), Key(5) takes one step, while Key(3) starts again
  // from the first item.
  if (position_ && position_->first <= index) {
    at = position_->first;
    it = position_->second;
  }
  std::advance(it, index - at);
  position_.emplace(index, it);
  return it->first;
}

const std::u16string* StorageMap::Get(const std::u16string& key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : &it->second;
}

bool StorageMap::SetItem(const std::u16string& key,
                         const std::u16string& value,
                         std::optional<std::u16string>* old_value) {
  auto it = items_.find(key);
  const size_t old_units =
      it == items_.end() ? 0 : key.size() + it->second.size();
  const size_t new_units = key.size() + value.size();
  // |old_units| is part of |units_used_|, so the subtraction can't wrap: with 9 units used,
  // replacing an item of 5 by one of 8 gives 12.
  const size_t total = units_used_ - old_units + new_units;
  if (new_units > old_units && total > quota_units_)
    return false;
  if (old_value) {
    if (it == items_.end())
      old_value->reset();
    else
      *old_value = it->second;
  }
  if (it == items_.end()) {
    items_.emplace(key, value);
    ForgetPosition();
  } else {
    it->second = value;
  }
  units_used_ = total;
  return true;
}

void StorageMap::Put(const std::u16string& key, const std::u16string& value) {
  auto [it, inserted] = items_.try_emplace(key);
  if (inserted)
    ForgetPosition();
  else
    units_used_ -= key.size() + it->second.size();
  it->second = value;
  units_used_ += key.size() + value.size();
}

bool StorageMap::RemoveItem(const std::u16string& key,
                            std::u16string* old_value) {
  auto it = items_.find(key);
  if (it == items_.end())
    return false;
  // Counted before the move below, which leaves the value's size unspecified.
  units_used_ -= it->first.size() + it->second.size();
  if (old_value)
    *old_value = std::move(it->second);
  items_.erase(it);
  ForgetPosition();
  return true;
}

bool StorageMap::Clear() {
  if (items_.empty())
    return false;
  items_.clear();
  units_used_ = 0;
  ForgetPosition();
  return true;
}

void StorageMap::Assign(
    std::vector<std::pair<std::u16string, std::u16string>> items) {
  items_.clear();
  units_used_ = 0;
  for (auto& item : items)
    items_.insert_or_assign(std::move(item.first), std::move(item.second));
  // Counted only now, since a repeated key keeps its last value: (a, 1), (a, 22) comes to 3 units.
  for (const auto& [key, value] : items_)
    units_used_ += key.size() + value.size();
  ForgetPosition();
}

void StorageMap::ForgetPosition() const {
  position_.reset();
}

}  // namespace velto
