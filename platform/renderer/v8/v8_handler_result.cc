/*
 * Turns a native call's outcome into either one pending exception on the isolate or a value for
 * the binding to return.
 */
#include "platform/renderer/v8/v8_handler_result.h"

#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_value_impl.h"

namespace velto::renderer {

namespace {

// The V8 value behind |value|, or empty.
v8::Local<v8::Value> HandleOf(const CefRefPtr<CefV8Value>& value) {
  V8ValueImpl* impl = V8ValueImpl::From(value);
  return impl ? impl->GetV8Value() : v8::Local<v8::Value>();
}

}  // namespace

v8::Local<v8::Value> HandlerResultToScript(
    v8::Isolate* isolate,
    ScriptEngine::HandlerCall* call,
    bool handled,
    const CefString& exception,
    const CefRefPtr<CefV8Value>& retval) {
  // Checked before |handled|, so a thrown value wins even when the call went unhandled.
  v8::Local<v8::Value> thrown = HandleOf(call->TakeThrown());
  if (!thrown.IsEmpty()) {
    isolate->ThrowException(thrown);
    return {};
  }
  if (!handled) {
    return {};
  }
  if (!exception.empty()) {
    isolate->ThrowException(
        v8::Exception::Error(ToV8String(isolate, exception)));
    return {};
  }
  // Also empty when no V8ValueImpl is behind |retval|, so an empty result alone does not mean
  // script threw.
  return HandleOf(retval);
}

}  // namespace velto::renderer
