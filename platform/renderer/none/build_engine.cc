// The build has no engine (VELTO_SCRIPT_ENGINE=none).
#include "platform/renderer/none/none_script_engine.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

std::unique_ptr<ScriptEngine> CreateBuildScriptEngine() {
  return std::make_unique<NoneScriptEngine>();
}

void ShutdownBuildScriptEngine() {
  ScriptEngine::Stop();
}

// static
std::unique_ptr<WindowApi> WindowApi::Create(
    CefRefPtr<ScriptContext> /*context*/,
    PageHost* /*host*/) {
  return nullptr;
}

}  // namespace velto::renderer
