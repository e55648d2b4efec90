/*
 * Holds the storage areas in one map by type, browser and origin, with an index by id for the
 * messages that renderer processes send. Open registers a process with an area and hands it the
 * items; Write applies a change, sends it to the other registered processes, schedules the
 * origin's file and echoes the outcome to the writer. When there is a directory, a new
 * localStorage area is filled from its file, and the writer's thread calls Snapshot for what to
 * save. One mutex covers the areas for both threads.
 */
#include "platform/browser/storage/dom_storage.h"

#include <algorithm>
#include <utility>

#include "platform/browser/storage/storage_file.h"
#include "platform/common/control_codec.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/whole_file.h"

namespace velto::browser {
namespace {

// An expired entry never matches, even if a new channel was allocated at the old one's address.
bool Holds(const std::vector<std::weak_ptr<ipc::Channel>>& processes,
           const ipc::Channel* channel) {
  return std::any_of(processes.begin(), processes.end(),
                     [channel](const std::weak_ptr<ipc::Channel>& process) {
                       std::shared_ptr<ipc::Channel> open = process.lock();
                       return open && open.get() == channel;
                     });
}

}  // namespace

DomStorage::DomStorage(const std::string& directory, size_t quota_units)
    : quota_units_(quota_units) {
  if (!directory.empty()) {
    writer_ = std::make_unique<StorageFileWriter>(
        directory + "/" + kLocalStorageDirectory,
        [this](const std::string& origin_key) { return Snapshot(origin_key); });
  }
}

DomStorage::~DomStorage() {
  // The writer's thread must end before any member goes: its snapshots use mutex_ and areas_,
  // which are declared after writer_ and so destroyed before it. Stop is called without mutex_,
  // since the thread may need it to finish a snapshot.
  if (writer_)
    writer_->Stop();
}

void DomStorage::StopWriting() {
  if (writer_)
    writer_->Stop();
}

control::StorageOpened DomStorage::Open(
    StorageType type,
    const Origin& origin,
    int browser_id,
    const std::shared_ptr<ipc::Channel>& channel) {
  control::StorageOpened opened;
  if (origin.opaque()) {
    opened.refusal = "opaque";
    return opened;
  }
  MutexLock lock(&mutex_);
  // localStorage uses browser id 0, so all browsers share it. For one origin, browsers 3 and 5
  // both get the key (0, 0, origin) for localStorage, but (1, 3, origin) and (1, 5, origin) for
  // sessionStorage.
  Area* area = FindOrCreate(type, origin.SerializeForLocation(),
                            type == StorageType::kSession ? browser_id : 0);
  opened.area_id = area->id;
  // A process that went leaves its place behind; prune on the way.
  std::erase_if(area->processes, [](const std::weak_ptr<ipc::Channel>& p) {
    return p.expired();
  });
  if (channel && Holds(area->processes, channel.get()))
    return opened;
  if (channel)
    area->processes.push_back(channel);
  // Set for an empty area too, which tells it apart from a reply whose items were left out.
  opened.has_items = true;
  opened.items.assign(area->map.items().begin(), area->map.items().end());
  return opened;
}

void DomStorage::Release(int32_t area_id, const ipc::Channel* channel) {
  MutexLock lock(&mutex_);
  Area* area = FindById(area_id);
  if (!area)
    return;
  // Only the registration goes; the area keeps its items for the next Open.
  std::erase_if(area->processes,
                [channel](const std::weak_ptr<ipc::Channel>& p) {
                  std::shared_ptr<ipc::Channel> open = p.lock();
                  return !open || open.get() == channel;
                });
}

void DomStorage::Write(const control::StorageWrite& write,
                       const std::shared_ptr<ipc::Channel>& channel) {
  MutexLock lock(&mutex_);
  Area* area = FindById(write.area_id);
  if (!area || !channel || !Holds(area->processes, channel.get()))
    return;
  control::StorageChanged change;
  change.area_id = area->id;
  change.op = write.op;
  change.key = write.key;
  change.url = write.url;
  bool changed = false;
  switch (static_cast<control::StorageOp>(write.op)) {
    case control::StorageOp::kSet: {
      std::optional<std::u16string> old_value;
      // Storing the value already held is no change: setting "1" over "1" is neither announced nor
      // saved. A new key set to an empty string is one, because a missing old value differs from
      // an empty one.
      changed = area->map.SetItem(write.key, write.value, &old_value) &&
                old_value != write.value;
      change.has_old_value = old_value.has_value();
      change.old_value = old_value.value_or(std::u16string());
      break;
    }
    case control::StorageOp::kRemove:
      changed = area->map.RemoveItem(write.key, &change.old_value);
      change.has_old_value = changed;
      break;
    case control::StorageOp::kClear:
      changed = area->map.Clear();
      break;
    default:
      return;
  }
  // Read back from the map rather than taken from the message, so a refused set reports the value
  // still in force and a removed key reports none.
  if (const std::u16string* now = area->map.Get(write.key)) {
    change.has_new_value = true;
    change.new_value = *now;
  }
  if (changed) {
    Notify(area, change, channel.get());
    Persist(*area);
  }
  // The writer's cache hears what the browser made of its change, changed
  // or not (a set refused for the quota).
  change.echo = true;
  channel->Send(control::ToControl(0, change));
}

void DomStorage::CopySessionStorage(int from_browser_id, int to_browser_id) {
  MutexLock lock(&mutex_);
  // Gathered first, because FindOrCreate may insert into areas_, the map being walked. Origins
  // that only the target browser has keep their items.
  std::vector<std::pair<std::string, StorageMap::Items>> copies;
  for (const auto& [key, area] : areas_) {
    if (area->type == StorageType::kSession &&
        area->browser_id == from_browser_id)
      copies.emplace_back(area->origin_key, area->map.items());
  }
  for (auto& [origin_key, items] : copies) {
    Area* area = FindOrCreate(StorageType::kSession, origin_key, to_browser_id);
    area->map.Assign({items.begin(), items.end()});
  }
}

void DomStorage::DropSessionStorage(int browser_id) {
  MutexLock lock(&mutex_);
  for (auto it = areas_.begin(); it != areas_.end();) {
    if (it->second->type == StorageType::kSession &&
        it->second->browser_id == browser_id) {
      // The index holds plain pointers, so its entry goes first, while the area that supplies the
      // id still exists.
      by_id_.erase(it->second->id);
      it = areas_.erase(it);
    } else {
      ++it;
    }
  }
}

StorageMap::Items DomStorage::LocalItems(const Origin& origin) {
  MutexLock lock(&mutex_);
  if (origin.opaque())
    return {};
  return FindOrCreate(StorageType::kLocal, origin.SerializeForLocation(), 0)
      ->map.items();
}

DomStorage::Area* DomStorage::FindOrCreate(StorageType type,
                                           const std::string& origin_key,
                                           int browser_id) {
  AreaKey key{static_cast<int>(type), browser_id, origin_key};
  auto it = areas_.find(key);
  if (it != areas_.end())
    return it->second.get();
  auto area = std::make_unique<Area>(quota_units_);
  // Ids count up and are not handed out again after a drop, so a late message for a dropped area
  // finds nothing instead of another area.
  area->id = next_id_++;
  area->type = type;
  area->origin_key = origin_key;
  area->browser_id = browser_id;
  // The area lives on the heap, so this pointer stays good after ownership moves into the map.
  Area* raw = area.get();
  by_id_[raw->id] = raw;
  areas_.emplace(std::move(key), std::move(area));
  if (type == StorageType::kLocal)
    Load(raw);
  return raw;
}

DomStorage::Area* DomStorage::FindById(int32_t area_id) {
  auto it = by_id_.find(area_id);
  return it == by_id_.end() ? nullptr : it->second;
}

void DomStorage::Load(Area* area) {
  if (!writer_)
    return;
  const std::string path = writer_->PathFor(area->origin_key);
  std::optional<std::string> contents = os::ReadWholeFile(path);
  if (!contents)
    return;
  auto items = ParseStorageFile(*contents, area->origin_key);
  // A file that doesn't parse leaves the area empty and is itself left alone until a change to the
  // origin schedules a rewrite.
  if (!items) {
    Trace({{"event", trace_events::kStorageFile},
           {"path", path},
           {"read", false},
           {"error", "not a storage file of this origin"}});
    return;
  }
  area->map.Assign(std::move(*items));
}

// Runs on the writer's thread and takes mutex_ itself, so it must not be called with the mutex
// held. It sees the items as they are now, not as they were when the write was scheduled.
std::string DomStorage::Snapshot(const std::string& origin_key) {
  MutexLock lock(&mutex_);
  auto it = areas_.find(
      AreaKey{static_cast<int>(StorageType::kLocal), 0, origin_key});
  return SerializeStorageFile(origin_key, it == areas_.end()
                                              ? StorageMap::Items()
                                              : it->second->map.items());
}

void DomStorage::Notify(Area* area,
                        const control::StorageChanged& change,
                        const ipc::Channel* writer) {
  for (const std::weak_ptr<ipc::Channel>& process : area->processes) {
    std::shared_ptr<ipc::Channel> open = process.lock();
    // The writer is passed over because Write sends it the echo instead.
    if (open && open.get() != writer)
      open->Send(control::ToControl(0, change));
  }
}

void DomStorage::Persist(const Area& area) {
  // Only the origin is queued; its contents are fetched later through Snapshot.
  if (writer_ && area.type == StorageType::kLocal)
    writer_->Schedule(area.origin_key);
}

}  // namespace velto::browser
