#include "platform/renderer/v8_engine.h"

#include <libplatform/libplatform.h>

#include <mutex>

#include "platform/renderer/v8_context_impl.h"
#include "platform/renderer/v8_function_binding.h"
#include "platform/renderer/v8_value_impl.h"

namespace velto::renderer {

namespace {

// Frames kept for errors that reach the embedder.
constexpr int kUncaughtStackFrames = 10;

V8Engine* g_engine = nullptr;

void InitializeV8Once() {
  static std::once_flag once;
  std::call_once(once, [] {
    // V8 can be initialized once per process and the platform must outlive
    // every isolate, so it is never freed.
    v8::Platform* platform = v8::platform::NewDefaultPlatform().release();
    v8::V8::InitializePlatform(platform);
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
  if (g_engine) {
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
V8Engine* V8Engine::Get() {
  return g_engine;
}

}  // namespace velto::renderer
