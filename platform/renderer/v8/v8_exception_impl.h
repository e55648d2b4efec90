// A script error as the embedder sees it: text and where it happened.
#ifndef PLATFORM_RENDERER_V8_V8_EXCEPTION_IMPL_H_
#define PLATFORM_RENDERER_V8_V8_EXCEPTION_IMPL_H_

#include <v8.h>

#include "include/cef_v8.h"

namespace velto::renderer {

class V8ExceptionImpl : public CefV8Exception {
 public:
  // Copies everything out of |message|, so the result outlives the context.
  // |exception| gives the text when |message| is empty.
  static CefRefPtr<V8ExceptionImpl> Create(v8::Local<v8::Context> context,
                                           v8::Local<v8::Message> message,
                                           v8::Local<v8::Value> exception);

  // CefV8Exception methods:
  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return source_line_; }
  CefString GetScriptResourceName() override { return resource_name_; }
  int GetLineNumber() override { return line_number_; }
  int GetStartPosition() override { return start_position_; }
  int GetEndPosition() override { return end_position_; }
  int GetStartColumn() override { return start_column_; }
  int GetEndColumn() override { return end_column_; }

 private:
  V8ExceptionImpl() = default;

  CefString message_;
  CefString source_line_;
  CefString resource_name_;
  int line_number_ = 0;
  int start_position_ = 0;
  int end_position_ = 0;
  int start_column_ = 0;
  int end_column_ = 0;

  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_EXCEPTION_IMPL_H_
