// The renderer's one V8 isolate, owned by the render thread.
#ifndef PLATFORM_RENDERER_V8_ENGINE_H_
#define PLATFORM_RENDERER_V8_ENGINE_H_

#include <v8.h>

namespace velto::renderer {

class V8Engine {
 public:
  // Initializes V8 once per process and creates the isolate on the calling
  // thread, which becomes the only thread that may use it.
  static void Start();
  // Releases every context and every function handler, then disposes the
  // isolate. Start() may be called again afterwards.
  static void Stop();
  // Stop(), then V8 itself and its platform, whose worker threads end with
  // it: for a process about to exit. Start() does nothing afterwards.
  static void ShutdownProcess();
  // Null outside Start..Stop.
  static V8Engine* Get();
  // A document's context has gone: shortly after, on the render thread,
  // V8 runs the tasks it posted for the isolate's thread and collects what
  // the documents left. Left to itself V8 lets a heap of dead contexts grow
  // to many times the live one before it collects, so a page reloaded for
  // hours would hold far more than it did after a few loads.
  static void CollectGarbageSoon();

  v8::Isolate* isolate() const { return isolate_; }

  V8Engine(const V8Engine&) = delete;
  V8Engine& operator=(const V8Engine&) = delete;

 private:
  V8Engine();
  ~V8Engine();

  v8::Isolate* isolate_ = nullptr;
  v8::ArrayBuffer::Allocator* allocator_ = nullptr;
  bool collection_pending_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_ENGINE_H_
