/*
 * Copies the frames of a V8 stack trace into a list of frame wrappers and serves them by index. An
 * empty trace yields an object with zero frames, not null.
 */
#include "platform/renderer/v8/v8_stack_trace_impl.h"

#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_stack_frame_impl.h"

namespace velto::renderer {

CefRefPtr<V8StackTraceImpl> V8StackTraceImpl::Create(
    v8::Isolate* isolate,
    v8::Local<v8::StackTrace> trace) {
  CefRefPtr<V8StackTraceImpl> result(new V8StackTraceImpl());
  if (trace.IsEmpty()) {
    return result;
  }
  v8::HandleScope handle_scope(isolate);
  const int count = trace->GetFrameCount();
  result->frames_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    result->frames_.emplace_back(
        V8StackFrameImpl::Create(isolate, trace->GetFrame(isolate, i)));
  }
  return result;
}

CefRefPtr<CefV8StackFrame> V8StackTraceImpl::GetFrame(int index) {
  // With three frames, 0 to 2 give a frame and -1 or 3 gives null.
  if (index < 0 || index >= GetFrameCount()) {
    return nullptr;
  }
  return frames_[static_cast<size_t>(index)];
}

}  // namespace velto::renderer
