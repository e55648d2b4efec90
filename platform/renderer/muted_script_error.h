// What an error thrown by a script of another origin (fetched without CORS)
// shows the page and the client: "Script error.", with no source, line,
// column or stack, as a browser reports it to window.onerror.
#ifndef PLATFORM_RENDERER_MUTED_SCRIPT_ERROR_H_
#define PLATFORM_RENDERER_MUTED_SCRIPT_ERROR_H_

#include "include/cef_v8.h"

namespace velto::renderer {

// "Script error." and nothing else.
CefRefPtr<CefV8Exception> CreateMutedScriptError();
// A stack trace of no frames.
CefRefPtr<CefV8StackTrace> CreateEmptyStackTrace();

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_MUTED_SCRIPT_ERROR_H_
