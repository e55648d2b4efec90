// What a handler, an accessor or an interface's native function leaves for
// script when it returns, decided in one place for every V8 binding.
#ifndef PLATFORM_RENDERER_V8_V8_HANDLER_RESULT_H_
#define PLATFORM_RENDERER_V8_V8_HANDLER_RESULT_H_

#include <v8.h>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

// What ScriptEngine::Throw() left during |call| is thrown; else, when
// |handled|, a non-empty |exception| is thrown as an Error; else |retval|
// is the result. Returns the result to hand back (empty for undefined, and
// whenever something was thrown).
v8::Local<v8::Value> HandlerResultToScript(v8::Isolate* isolate,
                                           ScriptEngine::HandlerCall* call,
                                           bool handled,
                                           const CefString& exception,
                                           const CefRefPtr<CefV8Value>& retval);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_HANDLER_RESULT_H_
