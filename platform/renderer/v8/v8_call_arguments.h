// The CefV8Values a native call hands its handler or native function: its
// receiver and arguments, made over the call's own handles. They end before
// the call's handle scope does (a value still held elsewhere then takes
// global handles), and the argument list goes back for the next call.
#ifndef PLATFORM_RENDERER_V8_V8_CALL_ARGUMENTS_H_
#define PLATFORM_RENDERER_V8_V8_CALL_ARGUMENTS_H_

#include <v8.h>

#include "include/cef_v8.h"
#include "platform/renderer/v8/v8_value_impl.h"

namespace velto::renderer {

class V8CallArguments {
 public:
  // Wraps |info|'s receiver and arguments in |context|.
  V8CallArguments(const v8::FunctionCallbackInfo<v8::Value>& info,
                  v8::Local<v8::Context> context);
  ~V8CallArguments();
  V8CallArguments(const V8CallArguments&) = delete;
  V8CallArguments& operator=(const V8CallArguments&) = delete;

  // False when a value could not be wrapped (no engine).
  bool ok() const { return ok_; }
  CefRefPtr<CefV8Value> receiver() const { return receiver_; }
  const CefV8ValueList& arguments() const { return arguments_; }

 private:
  CefRefPtr<V8ValueImpl> receiver_;
  CefV8ValueList arguments_;
  bool ok_ = true;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_CALL_ARGUMENTS_H_
