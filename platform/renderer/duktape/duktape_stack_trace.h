// A script stack trace: from an error's traceback, or from the running
// calls.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STACK_TRACE_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STACK_TRACE_H_

#include <duktape.h>

#include <string>
#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class DuktapeStackTrace : public CefV8StackTrace {
 public:
  // From the "stack" text of the error at the top of |ctx| (which stays):
  // script frames only, innermost first. Empty for a thrown non-error.
  static CefRefPtr<DuktapeStackTrace> FromError(duk_context* ctx);
  // From Duktape's traceback text alone; the parser, for tests.
  static CefRefPtr<DuktapeStackTrace> FromStackText(const std::string& text);
  // The calls running on |ctx|, innermost first, at most |frame_limit|.
  static CefRefPtr<DuktapeStackTrace> Current(duk_context* ctx,
                                              int frame_limit);

  // CefV8StackTrace methods:
  bool IsValid() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()); }
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override;

 private:
  DuktapeStackTrace() = default;

  std::vector<CefRefPtr<CefV8StackFrame>> frames_;

  IMPLEMENT_REFCOUNTING(DuktapeStackTrace);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STACK_TRACE_H_
