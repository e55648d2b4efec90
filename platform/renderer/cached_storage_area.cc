/*
 * Keeps this process's copy of a storage area, so that reads and writes need not wait for the
 * browser. A local write changes the map, is counted as pending and sent, and is then told to the
 * observers other than its author. Echoes of those writes and other processes' changes come in
 * through OnChanged, where the pending counts decide whether the copy takes them, so that an older
 * value does not replace a newer local one.
 */
#include "platform/renderer/cached_storage_area.h"

#include <optional>
#include <utility>

namespace velto::renderer {
namespace {

// Fills in what depends on the author; |source| is what makes Tell pass over the observer that
// made the change.
CachedStorageArea::Change Heard(const CachedStorageArea::Author& author) {
  CachedStorageArea::Change change;
  change.url = author.url;
  change.source = author.observer;
  return change;
}

}  // namespace

CachedStorageArea::CachedStorageArea(
    int32_t id,
    std::vector<std::pair<std::u16string, std::u16string>> items,
    Sender sender,
    size_t quota_units)
    : id_(id), map_(quota_units), sender_(std::move(sender)) {
  map_.Assign(std::move(items));
}

CachedStorageArea::~CachedStorageArea() = default;

bool CachedStorageArea::SetItem(const std::u16string& key,
                                const std::u16string& value,
                                const Author& author) {
  // Holds a copy, because the map's own string may be gone once SetItem has replaced it.
  std::optional<std::u16string> old_value;
  if (const std::u16string* now = map_.Get(key)) {
    // Setting the value already there succeeds without a write to the browser or a call to
    // observers.
    if (*now == value)
      return true;
    old_value = *now;
  }
  if (!map_.SetItem(key, value))
    return false;
  Send(control::StorageOp::kSet, key, value, author);
  Change change = Heard(author);
  change.key = key;
  // Both pointers lead to strings that live only as long as this call, so an observer must copy
  // what it keeps.
  change.old_value = old_value ? &*old_value : nullptr;
  change.new_value = &value;
  Tell(change);
  return true;
}

void CachedStorageArea::RemoveItem(const std::u16string& key,
                                   const Author& author) {
  std::u16string old_value;
  if (!map_.RemoveItem(key, &old_value))
    return;
  Send(control::StorageOp::kRemove, key, std::u16string(), author);
  Change change = Heard(author);
  change.key = key;
  change.old_value = &old_value;
  Tell(change);
}

void CachedStorageArea::Clear(const Author& author) {
  if (!map_.Clear())
    return;
  Send(control::StorageOp::kClear, std::u16string(), std::u16string(), author);
  Change change = Heard(author);
  change.clear = true;
  Tell(change);
}

void CachedStorageArea::Send(control::StorageOp op,
                             const std::u16string& key,
                             const std::u16string& value,
                             const Author& author) {
  // Counted before the sender runs, so that an echo finds its entry however soon it comes.
  if (op == control::StorageOp::kClear)
    ++pending_clears_;
  else
    ++pending_keys_[key];
  if (sender_) {
    control::StorageWrite write;
    write.area_id = id_;
    write.op = static_cast<int32_t>(op);
    write.key = key;
    write.value = value;
    write.url = author.url;
    sender_(author.browser_id, write);
  }
}

void CachedStorageArea::OnChanged(const control::StorageChanged& change) {
  const auto op = static_cast<control::StorageOp>(change.op);
  if (change.echo) {
    if (op == control::StorageOp::kClear) {
      if (pending_clears_ > 0)
        --pending_clears_;
      return;
    }
    auto pending = pending_keys_.find(change.key);
    // After two writes of one key the count is 2: the first echo lowers it to 1 and stops here, as
    // the second write is newer; the second echo brings it to 0 and goes on.
    if (pending == pending_keys_.end() || --pending->second > 0)
      return;
    pending_keys_.erase(pending);
    // The browser's value differs from ours only when it refused ours (for
    // the quota, after another process's changes we had not heard of); a
    // clear of ours still on its way is newer than either.
    if (pending_clears_ > 0)
      return;
    if (change.has_new_value)
      map_.Put(change.key, change.new_value);
    else
      map_.RemoveItem(change.key);
    // Observers heard of the write when it was made, so its echo tells them nothing.
    return;
  }
  // Another process's change, which the documents here hear whether or not
  // the copy takes it.
  if (pending_clears_ == 0) {
    // Skipped while a clear of ours is on its way, since that clear will wipe out this change as
    // well.
    switch (op) {
      case control::StorageOp::kSet:
        // A local write of this key that is still pending is newer, so the copy keeps its own
        // value.
        if (!pending_keys_.count(change.key))
          map_.Put(change.key, change.new_value);
        break;
      case control::StorageOp::kRemove:
        if (!pending_keys_.count(change.key))
          map_.RemoveItem(change.key);
        break;
      case control::StorageOp::kClear: {
        // What this process set since stays: the browser takes it after
        // the clear.
        std::vector<std::pair<std::u16string, std::u16string>> kept;
        // With "a" and "b" in the map and only "b" pending, just "b" is kept. A pending key the
        // map lacks was removed here and stays gone.
        for (const auto& [key, count] : pending_keys_) {
          if (const std::u16string* value = map_.Get(key))
            kept.emplace_back(key, *value);
        }
        map_.Assign(std::move(kept));
        break;
      }
      default:
        return;
    }
  }
  Change heard;
  heard.clear = op == control::StorageOp::kClear;
  heard.key = change.key;
  heard.old_value = change.has_old_value ? &change.old_value : nullptr;
  heard.new_value = change.has_new_value && op == control::StorageOp::kSet
                        ? &change.new_value
                        : nullptr;
  heard.url = change.url;
  Tell(heard);
}

int CachedStorageArea::AddObserver(Observer observer) {
  // Ids only count up, so a removed observer's id is not given to a later one.
  observers_.emplace(next_observer_id_, std::move(observer));
  return next_observer_id_++;
}

void CachedStorageArea::RemoveObserver(int id) {
  observers_.erase(id);
}

void CachedStorageArea::Tell(const Change& change) {
  if (observers_.empty())
    return;
  // An observer may remove itself, or another.
  std::vector<int> ids;
  for (const auto& [id, observer] : observers_) {
    if (id != change.source)
      ids.push_back(id);
  }
  // Looks the id up again before the call: if observer 1 removes observer 2, the lookup misses 2
  // and still reaches 3. An observer added meanwhile is not in |ids| and does not hear this
  // change.
  for (int id : ids) {
    auto it = observers_.find(id);
    if (it != observers_.end())
      it->second(change);
  }
}

}  // namespace velto::renderer
