// A renderer process's copy of one localStorage or sessionStorage area,
// shared by every document of the process that opened it: read at once,
// written here first and then sent to the browser, and kept current by the
// browser's word of other processes' changes. A change of this process's
// that the browser has not yet echoed wins over another's to the same key
// (or, for a clear, to any key), since the browser took or will take it
// after that one; the echo then brings the browser's value, so that the
// copy ends as the browser's whatever the order. Render thread.
#ifndef PLATFORM_RENDERER_CACHED_STORAGE_AREA_H_
#define PLATFORM_RENDERER_CACHED_STORAGE_AREA_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/common/control_messages.h"
#include "platform/common/storage_map.h"

namespace velto::renderer {

class CachedStorageArea {
 public:
  // Where the area's writes go (the channel, or a test), on behalf of
  // |browser_id|'s document.
  using Sender =
      std::function<void(int browser_id, const control::StorageWrite&)>;
  // The document that changes the area: its browser, its URL, and the
  // observer it hears changes with (0 when none).
  struct Author {
    int browser_id = 0;
    std::u16string url;
    int observer = 0;
  };
  // A change as the other documents hear it: key (empty with |clear|), old
  // and new value (null when none), the changing document's URL, and the
  // observer that made it (0 for another process's change).
  struct Change {
    bool clear = false;
    std::u16string key;
    const std::u16string* old_value = nullptr;
    const std::u16string* new_value = nullptr;
    std::u16string url;
    int source = 0;
  };
  using Observer = std::function<void(const Change&)>;

  CachedStorageArea(
      int32_t id,
      std::vector<std::pair<std::u16string, std::u16string>> items,
      Sender sender,
      size_t quota_units = kStorageQuotaUnits);
  CachedStorageArea(const CachedStorageArea&) = delete;
  CachedStorageArea& operator=(const CachedStorageArea&) = delete;
  ~CachedStorageArea();

  int32_t id() const { return id_; }
  const StorageMap& map() const { return map_; }

  // |author| changes the area. SetItem() is false, changing nothing and
  // sending nothing, over the quota. A change that changes nothing (the
  // same value, a missing key, an empty area) is neither sent nor heard.
  bool SetItem(const std::u16string& key,
               const std::u16string& value,
               const Author& author);
  void RemoveItem(const std::u16string& key, const Author& author);
  void Clear(const Author& author);

  // The browser's word (control::StorageChanged).
  void OnChanged(const control::StorageChanged& change);

  // Hears every change of the area, this process's and others'. Returns an
  // id for RemoveObserver() and for the changes it makes itself.
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

 private:
  void Send(control::StorageOp op,
            const std::u16string& key,
            const std::u16string& value,
            const Author& author);
  void Tell(const Change& change);

  const int32_t id_;
  StorageMap map_;
  Sender sender_;
  // This process's changes the browser has not echoed yet, by key.
  std::map<std::u16string, int> pending_keys_;
  int pending_clears_ = 0;
  std::map<int, Observer> observers_;
  int next_observer_id_ = 1;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_CACHED_STORAGE_AREA_H_
