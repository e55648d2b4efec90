#include "platform/common/named_threads.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto {
namespace {

constexpr size_t kThreadCount = TID_RENDERER + 1;

// Which thread registered as each name; 0 is none. Read by every thread
// check, so without a lock, and constant-initialized with nothing to destroy,
// so that checks in destructors that run at exit still read them.
constinit std::array<std::atomic<uint64_t>, kThreadCount> g_thread_serials{};
constinit std::atomic<uint64_t> g_next_thread_serial{1};

// A thread's identity for the whole process's life. std::thread::id will
// not do: a finished thread's id is handed to the next thread, which would
// then pass for the IO thread after that thread has ended.
uint64_t CurrentThreadSerial() {
  thread_local const uint64_t serial =
      g_next_thread_serial.fetch_add(1, std::memory_order_relaxed);
  return serial;
}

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
  g_thread_serials[id].store(CurrentThreadSerial(), std::memory_order_release);
  MutexLock lock(&registry.mutex);
  registry.loops[id] = std::move(loop);
}

void EndNamedThreadLoop(CefThreadId id) {
  if (!IsKnown(id))
    return;
  Registry& registry = GetRegistry();
  MutexLock lock(&registry.mutex);
  registry.loops[id] = nullptr;
}

std::shared_ptr<TaskLoop> NamedThreadLoop(CefThreadId id) {
  if (!IsKnown(id))
    return nullptr;
  Registry& registry = GetRegistry();
  MutexLock lock(&registry.mutex);
  // The pointer is copied under the lock, so the caller's loop survives a concurrent unregister.
  return registry.loops[id];
}

bool IsOnNamedThread(CefThreadId id) {
  if (!IsKnown(id))
    return false;
  return g_thread_serials[id].load(std::memory_order_acquire) ==
         CurrentThreadSerial();
}

}  // namespace velto
