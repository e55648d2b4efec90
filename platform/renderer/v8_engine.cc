#include "platform/renderer/v8_engine.h"

#include <libplatform/libplatform.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/common/named_threads.h"
#include "platform/common/trace_log.h"
#include "platform/renderer/v8_context_impl.h"
#include "platform/renderer/v8_function_binding.h"
#include "platform/renderer/v8_value_impl.h"

namespace velto::renderer {

namespace {

// Frames kept for errors that reach the embedder.
constexpr int kUncaughtStackFrames = 10;
// After a context goes, before its garbage is collected.
constexpr std::chrono::milliseconds kCollectionDelay(100);

V8Engine* g_engine = nullptr;
// V8 can be initialized once per process and the platform must outlive
// every isolate, so it lives until the process ends.
v8::Platform* g_platform = nullptr;
bool g_shut_down = false;

// A renderer out of memory crashes like any other: through the crash filter,
// which ends it silently. Left to V8, the heap limit prints a report on
// stderr and traps outside the filter.
[[noreturn]] void CrashOutOfMemory(const char* where) {
  Trace({{"event", "renderer.out_of_memory"}, {"where", where}});
  std::abort();
}

// At the heap limit after a full collection, before V8 gives up.
size_t OnNearHeapLimit(void* /*data*/,
                       size_t /*current_heap_limit*/,
                       size_t /*initial_heap_limit*/) {
  CrashOutOfMemory("heap limit");
}

// Every other way V8 runs out of memory (it has printed its report by then).
void OnOutOfMemory(const char* location, bool is_heap_oom) {
  CrashOutOfMemory(is_heap_oom ? "heap" : (location ? location : "process"));
}

void InitializeV8Once() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_platform = v8::platform::NewDefaultPlatform().release();
    v8::V8::InitializePlatform(g_platform);
    v8::V8::Initialize();
  });
}

}  // namespace

V8Engine::V8Engine()
    : allocator_(v8::ArrayBuffer::Allocator::NewDefaultAllocator()) {
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator_;
  isolate_ = v8::Isolate::New(params);
  isolate_->Enter();
  isolate_->SetCaptureStackTraceForUncaughtExceptions(true,
                                                      kUncaughtStackFrames);
  isolate_->AddNearHeapLimitCallback(&OnNearHeapLimit, nullptr);
  isolate_->SetOOMErrorHandler(&OnOutOfMemory);
}

// libnode is built without RTTI, so the sanitizer's dynamic type check of the
// allocator would need type information that does not exist.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
V8Engine::~V8Engine() {
  isolate_->Exit();
  isolate_->Dispose();
  delete allocator_;
}

// static
void V8Engine::Start() {
  if (g_engine || g_shut_down) {
    return;
  }
  InitializeV8Once();
  g_engine = new V8Engine();  // Owned by g_engine until Stop().
}

// static
void V8Engine::Stop() {
  if (!g_engine) {
    return;
  }
  // Everything holding V8 handles lets go while the isolate still exists.
  V8ContextImpl::DisposeAll();
  V8FunctionBinding::ReleaseAll();
  V8ValueImpl::InvalidateAll();
  V8Engine* engine = g_engine;
  g_engine = nullptr;
  delete engine;
}

// static
void V8Engine::ShutdownProcess() {
  Stop();
  g_shut_down = true;
  if (!g_platform) {
    return;
  }
  v8::V8::Dispose();
  v8::V8::DisposePlatform();
  // Joins the platform's worker threads.
  delete g_platform;
  g_platform = nullptr;
}

// static
V8Engine* V8Engine::Get() {
  return g_engine;
}

// static
void V8Engine::CollectGarbageSoon() {
  if (!g_engine || g_engine->collection_pending_) {
    return;
  }
  std::shared_ptr<TaskLoop> loop = NamedThreadLoop(TID_RENDERER);
  if (!loop) {
    return;
  }
  // One collection for however many contexts a navigation releases; it
  // waits until their document has been replaced.
  g_engine->collection_pending_ = true;
  V8Engine* engine = g_engine;
  loop->PostDelayedTask(
      [engine] {
        if (g_engine != engine) {
          return;  // stopped, perhaps started again, meanwhile
        }
        engine->collection_pending_ = false;
        while (v8::platform::PumpMessageLoop(g_platform, engine->isolate_)) {
        }
        engine->isolate_->LowMemoryNotification();
      },
      kCollectionDelay);
}

}  // namespace velto::renderer
