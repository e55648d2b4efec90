// The build's engine is V8 (VELTO_SCRIPT_ENGINE=v8).
#include "platform/renderer/script_engine.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_window_api.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

namespace {

// V8 cannot be initialized again once disposed.
bool g_shut_down = false;

}  // namespace

std::unique_ptr<ScriptEngine> CreateBuildScriptEngine() {
  if (g_shut_down) {
    return nullptr;
  }
  return std::make_unique<V8ScriptEngine>();
}

void ShutdownBuildScriptEngine() {
  ScriptEngine::Stop();
  g_shut_down = true;
  V8ScriptEngine::ShutdownProcess();
}

// static
std::unique_ptr<WindowApi> WindowApi::Create(CefRefPtr<ScriptContext> context,
                                             PageHost* host) {
  // Another engine beside V8 (in tests) brings no window API of its own yet.
  CefRefPtr<V8ContextImpl> v8_context =
      dynamic_cast<V8ContextImpl*>(context.get());
  if (!v8_context) {
    return nullptr;
  }
  return std::make_unique<V8WindowApi>(v8_context, host);
}

}  // namespace velto::renderer
