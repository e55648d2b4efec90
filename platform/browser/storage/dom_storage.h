// The browser context's localStorage and sessionStorage: one area per
// origin for localStorage (file: pages share one, as in Chromium), one per
// browser and origin for sessionStorage. Renderer processes cache the areas
// their documents open and hear every change to them here, in the order
// this took the changes. With a directory (under CefSettings.cache_path)
// localStorage lives there too, an origin's file read when a page first
// opens it and written off the UI thread after each change;
// sessionStorage is only ever in memory, as in CEF. UI thread, but for
// the writer's snapshots.
#ifndef PLATFORM_BROWSER_STORAGE_DOM_STORAGE_H_
#define PLATFORM_BROWSER_STORAGE_DOM_STORAGE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/browser/storage/storage_file_writer.h"
#include "platform/common/control_messages.h"
#include "platform/common/ipc_channel.h"
#include "platform/common/mutex.h"
#include "platform/common/origin.h"
#include "platform/common/storage_map.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {

enum class StorageType { kLocal = 0, kSession = 1 };

class DomStorage {
 public:
  // |directory| empty: in memory only.
  explicit DomStorage(const std::string& directory,
                      size_t quota_units = kStorageQuotaUnits);
  DomStorage(const DomStorage&) = delete;
  DomStorage& operator=(const DomStorage&) = delete;
  // Writes what is still to be written.
  ~DomStorage();

  // Every public method: UI thread.

  // What is still to be written reaches the disk; nothing is written
  // afterwards (the process is ending).
  void StopWriting();

  // Opens |type|'s area for a document of |origin| in browser |browser_id|
  // and has |channel|'s process hear its changes. The reply's area is 0
  // for an opaque origin; its items are left out when the process holds
  // the area already.
  control::StorageOpened Open(StorageType type,
                              const Origin& origin,
                              int browser_id,
                              const std::shared_ptr<ipc::Channel>& channel);
  // |channel|'s process no longer caches |area_id|.
  void Release(int32_t area_id, const ipc::Channel* channel);
  // A change from |channel|'s process, to an area it opened (anything else
  // is dropped): checked against the quota again, since the cache that let
  // it through may have been behind, then heard by every process that
  // caches the area, the writer's own as an echo.
  void Write(const control::StorageWrite& write,
             const std::shared_ptr<ipc::Channel>& channel);

  // A popup opened with an opener starts with a copy of its opener's
  // sessionStorage: every area of |from| becomes |to|'s, replacing what
  // |to| had. For whoever creates popups; nothing calls it yet.
  void CopySessionStorage(int from_browser_id, int to_browser_id);
  // The browser has closed: its sessionStorage goes.
  void DropSessionStorage(int browser_id);

  // For tests: the items of |origin|'s localStorage, reading its file
  // first if it is not open yet.
  StorageMap::Items LocalItems(const Origin& origin);

 private:
  struct Area {
    explicit Area(size_t quota_units) : map(quota_units) {}
    int32_t id = 0;
    StorageType type = StorageType::kLocal;
    std::string origin_key;
    int browser_id = 0;
    StorageMap map;
    std::vector<std::weak_ptr<ipc::Channel>> processes;
  };
  // (type, browser id or 0, origin key)
  using AreaKey = std::tuple<int, int, std::string>;

  Area* FindOrCreate(StorageType type,
                     const std::string& origin_key,
                     int browser_id) REQUIRES(mutex_);
  Area* FindById(int32_t area_id) REQUIRES(mutex_);
  // Reads |area|'s file, when there is one.
  void Load(Area* area) REQUIRES(mutex_);
  std::string Snapshot(const std::string& origin_key) EXCLUDES(mutex_);
  void Notify(Area* area,
              const control::StorageChanged& change,
              const ipc::Channel* writer) REQUIRES(mutex_);
  void Persist(const Area& area) REQUIRES(mutex_);

  const size_t quota_units_;
  std::unique_ptr<StorageFileWriter> writer_;
  // The writer reads localStorage areas on its own thread.
  Mutex mutex_;
  std::map<AreaKey, std::unique_ptr<Area>> areas_ GUARDED_BY(mutex_);
  std::map<int32_t, Area*> by_id_ GUARDED_BY(mutex_);
  int32_t next_id_ GUARDED_BY(mutex_) = 1;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_STORAGE_DOM_STORAGE_H_
