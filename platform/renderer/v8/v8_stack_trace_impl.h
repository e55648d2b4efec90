// A script stack trace, copied out of V8 so it outlives the context.
#ifndef PLATFORM_RENDERER_V8_V8_STACK_TRACE_IMPL_H_
#define PLATFORM_RENDERER_V8_V8_STACK_TRACE_IMPL_H_

#include <v8.h>

#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class V8StackTraceImpl : public CefV8StackTrace {
 public:
  // An empty |trace| gives a trace with no frames.
  static CefRefPtr<V8StackTraceImpl> Create(v8::Isolate* isolate,
                                            v8::Local<v8::StackTrace> trace);

  // CefV8StackTrace methods:
  bool IsValid() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()); }
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override;

 private:
  V8StackTraceImpl() = default;

  std::vector<CefRefPtr<CefV8StackFrame>> frames_;

  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_STACK_TRACE_IMPL_H_
