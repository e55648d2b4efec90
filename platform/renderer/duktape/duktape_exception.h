// A script error as the embedder sees it, copied out of the error value.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_EXCEPTION_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_EXCEPTION_H_

#include <duktape.h>

#include "include/cef_v8.h"

namespace velto::renderer {

class DuktapeException : public CefV8Exception {
 public:
  // From the value thrown at the top of |ctx|, which stays there. |code| is
  // the source of |script_url| starting at |start_line|, for the error's
  // source line; empty when the error comes from a call.
  static CefRefPtr<DuktapeException> Create(duk_context* ctx,
                                            const CefString& code,
                                            const CefString& script_url,
                                            int start_line);

  // CefV8Exception methods:
  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return source_line_; }
  CefString GetScriptResourceName() override { return resource_name_; }
  int GetLineNumber() override { return line_number_; }
  // Duktape records no columns.
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return 0; }
  int GetEndColumn() override { return 0; }

 private:
  DuktapeException() = default;

  CefString message_;
  CefString source_line_;
  CefString resource_name_;
  int line_number_ = 0;

  IMPLEMENT_REFCOUNTING(DuktapeException);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_EXCEPTION_H_
