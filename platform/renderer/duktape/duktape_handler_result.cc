/*
 * Builds on Duktape's stack the value or error that a native call leaves for script. Pushes run
 * under RunProtected(), which leaves one value on the top even when it fails: what was made, or
 * the error raised meanwhile. That is why the two error functions return -1 without looking at its
 * result.
 */
#include "platform/renderer/duktape/duktape_handler_result.h"

#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_string.h"
#include "platform/renderer/duktape/duktape_value.h"

namespace velto::renderer {

duk_ret_t PushError(duk_context* ctx, const CefString& message) {
  const std::string text = ToCesu8(message);
  RunProtected(ctx, 0, [&text](duk_context* c) {
    duk_get_global_string(c, "Error");
    duk_push_lstring(c, text.data(), text.size());
    duk_new(c, 1);
  });
  return -1;
}

duk_ret_t HandlerResultToScript(duk_context* ctx,
                                ScriptEngine::HandlerCall* call,
                                bool handled,
                                const CefString& exception,
                                const CefRefPtr<CefV8Value>& retval) {
  CefRefPtr<CefV8Value> thrown = call->TakeThrown();
  DuktapeValue* thrown_value = DuktapeValue::From(thrown);
  if (thrown_value && thrown_value->IsValid()) {
    RunProtected(ctx, 0,
                 [thrown_value](duk_context* c) { thrown_value->Push(c); });
    return -1;
  }
  if (!handled) {
    return 0;
  }
  if (!exception.empty()) {
    return PushError(ctx, exception);
  }
  DuktapeValue* result = DuktapeValue::From(retval);
  if (!result || !result->IsValid()) {
    return 0;
  }
  // A result that cannot be pushed turns into a throw: the failure is then on the top in its
  // place.
  return RunProtected(ctx, 0, [result](duk_context* c) { result->Push(c); })
             ? 1
             : -1;
}

duk_ret_t PushTypeError(duk_context* ctx, const std::string& message) {
  RunProtected(ctx, 0, [&message](duk_context* c) {
    // The "%s" keeps a percent sign in |message| from being read as a format.
    duk_push_error_object(c, DUK_ERR_TYPE_ERROR, "%s", message.c_str());
  });
  return -1;
}

}  // namespace velto::renderer
