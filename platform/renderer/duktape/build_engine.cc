// The build's engine is Duktape (VELTO_SCRIPT_ENGINE=duktape, Windows).
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

std::unique_ptr<ScriptEngine> CreateBuildScriptEngine() {
  return std::make_unique<DuktapeScriptEngine>();
}

void ShutdownBuildScriptEngine() {
  // A Duktape heap has no process-wide state: stopping the engine ends it.
  ScriptEngine::Stop();
}

// static
std::unique_ptr<WindowApi> WindowApi::Create(
    CefRefPtr<ScriptContext> /*context*/,
    PageHost* /*host*/) {
  // No window API over Duktape yet: pages get the eight functions and run,
  // without location, timers, dialogs or XMLHttpRequest. The window API
  // written once over the seam replaces this definition.
  return nullptr;
}

}  // namespace velto::renderer
