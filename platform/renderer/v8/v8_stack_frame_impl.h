// One frame of a script stack trace, copied out of V8.
#ifndef PLATFORM_RENDERER_V8_V8_STACK_FRAME_IMPL_H_
#define PLATFORM_RENDERER_V8_V8_STACK_FRAME_IMPL_H_

#include <v8.h>

#include "include/cef_v8.h"

namespace velto::renderer {

// Holds copies and no V8 handles, so a frame stays readable after its context has gone and
// IsValid() needs no check.
class V8StackFrameImpl : public CefV8StackFrame {
 public:
  static CefRefPtr<V8StackFrameImpl> Create(v8::Isolate* isolate,
                                            v8::Local<v8::StackFrame> frame);

  // CefV8StackFrame methods:
  bool IsValid() override { return true; }
  CefString GetScriptName() override { return script_name_; }
  // Falls back to the name given in a script's sourceURL comment when the script has no name of
  // its own, as evaluated code often does.
  CefString GetScriptNameOrSourceURL() override {
    return script_name_or_source_url_;
  }
  CefString GetFunctionName() override { return function_name_; }
  int GetLineNumber() override { return line_number_; }
  int GetColumn() override { return column_; }
  bool IsEval() override { return is_eval_; }
  bool IsConstructor() override { return is_constructor_; }

 private:
  // Private so that Create(), which fills every field, is the only way to make a frame.
  V8StackFrameImpl() = default;

  CefString script_name_;
  CefString script_name_or_source_url_;
  CefString function_name_;
  // V8 counts lines and columns from 1, so 0 means unknown.
  int line_number_ = 0;
  int column_ = 0;
  bool is_eval_ = false;
  bool is_constructor_ = false;

  IMPLEMENT_REFCOUNTING(V8StackFrameImpl);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_STACK_FRAME_IMPL_H_
