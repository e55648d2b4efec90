// The build's engine is V8 (VELTO_SCRIPT_ENGINE=v8).
#include "platform/renderer/script_engine.h"
#include "platform/renderer/v8/v8_script_engine.h"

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

}  // namespace velto::renderer
