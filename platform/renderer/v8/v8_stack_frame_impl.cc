/*
 * Copies what V8 knows about one stack frame into a plain object, so that nothing later has to ask
 * V8 again.
 */
#include "platform/renderer/v8/v8_stack_frame_impl.h"

#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

CefRefPtr<V8StackFrameImpl> V8StackFrameImpl::Create(
    v8::Isolate* isolate,
    v8::Local<v8::StackFrame> frame) {
  CefRefPtr<V8StackFrameImpl> result(new V8StackFrameImpl());
  // Frees the string handles made below on return; the fields keep only converted copies.
  v8::HandleScope handle_scope(isolate);
  result->script_name_ = FromV8String(isolate, frame->GetScriptName());
  result->script_name_or_source_url_ =
      FromV8String(isolate, frame->GetScriptNameOrSourceURL());
  result->function_name_ = FromV8String(isolate, frame->GetFunctionName());
  result->line_number_ = frame->GetLineNumber();
  result->column_ = frame->GetColumn();
  result->is_eval_ = frame->IsEval();
  result->is_constructor_ = frame->IsConstructor();
  return result;
}

}  // namespace velto::renderer
