// One frame of a script stack trace, copied out.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STACK_FRAME_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STACK_FRAME_H_

#include "include/cef_v8.h"

namespace velto::renderer {

// Holds plain copies and no Duktape pointer, so IsValid() can be true at any time, even once the
// heap is gone.
class DuktapeStackFrame : public CefV8StackFrame {
 public:
  DuktapeStackFrame(const CefString& script_name,
                    const CefString& function_name,
                    int line_number);

  // CefV8StackFrame methods:
  bool IsValid() override { return true; }
  CefString GetScriptName() override { return script_name_; }
  // One script name is kept per frame, so both name getters give the same answer.
  CefString GetScriptNameOrSourceURL() override { return script_name_; }
  CefString GetFunctionName() override { return function_name_; }
  int GetLineNumber() override { return line_number_; }
  // DuktapeStackTrace reads a file, a name and a line but no column, hence the constant.
  int GetColumn() override { return 0; }
  bool IsEval() override { return false; }
  bool IsConstructor() override { return false; }

 private:
  CefString script_name_;
  CefString function_name_;
  int line_number_;

  IMPLEMENT_REFCOUNTING(DuktapeStackFrame);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STACK_FRAME_H_
