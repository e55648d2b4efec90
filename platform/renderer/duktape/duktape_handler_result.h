// What a handler, an accessor or an interface's native function leaves for
// script when it returns, decided in one place for every Duktape binding.
// Each returns what a Duktape C function returns, or -1 with the error to
// throw on the top (the caller throws it once no C++ frame is left).
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_HANDLER_RESULT_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_HANDLER_RESULT_H_

#include <duktape.h>

#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

// What ScriptEngine::Throw() left during |call| is thrown; else, when
// |handled|, a non-empty |exception| is thrown as an Error; else |retval|
// is the result: 1 for a value on the top, 0 for undefined.
duk_ret_t HandlerResultToScript(duk_context* ctx,
                                ScriptEngine::HandlerCall* call,
                                bool handled,
                                const CefString& exception,
                                const CefRefPtr<CefV8Value>& retval);

// Leaves an Error with |message| on the top: -1. Made as script's new
// Error() would be, so that it blames the calling script's line.
duk_ret_t PushError(duk_context* ctx, const CefString& message);

// Leaves a TypeError with |message| (ASCII) on the top: -1.
duk_ret_t PushTypeError(duk_context* ctx, const std::string& message);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_HANDLER_RESULT_H_
