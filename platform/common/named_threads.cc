/*
 * Keeps a process-wide table of task loops, indexed by thread id and guarded by one mutex; ids
 * outside it are ignored or yield null.
 */
#include "platform/common/named_threads.h"

#include <array>
#include <utility>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto {
namespace {

constexpr size_t kThreadCount = TID_RENDERER + 1;

struct Registry {
  Mutex mutex;
  std::array<std::shared_ptr<TaskLoop>, kThreadCount> loops GUARDED_BY(mutex);
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

bool IsKnown(CefThreadId id) {
  return id >= 0 && static_cast<size_t>(id) < kThreadCount;
}

}  // namespace

void RegisterNamedThread(CefThreadId id, std::shared_ptr<TaskLoop> loop) {
  if (!IsKnown(id))
    return;
  Registry& registry = GetRegistry();
  MutexLock lock(&registry.mutex);
  // Replaces an earlier loop for this id; null empties the slot.
  registry.loops[id] = std::move(loop);
}

void UnregisterNamedThread(CefThreadId id) {
  RegisterNamedThread(id, nullptr);
}

std::shared_ptr<TaskLoop> NamedThreadLoop(CefThreadId id) {
  if (!IsKnown(id))
    return nullptr;
  Registry& registry = GetRegistry();
  MutexLock lock(&registry.mutex);
  // The pointer is copied under the lock, so the caller's loop survives a concurrent unregister.
  return registry.loops[id];
}

}  // namespace velto
