// The build's engine is Duktape (VELTO_SCRIPT_ENGINE=duktape, Windows).
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

std::unique_ptr<ScriptEngine> CreateBuildScriptEngine() {
  return std::make_unique<DuktapeScriptEngine>();
}

void ShutdownBuildScriptEngine() {
  // A Duktape heap has no process-wide state: stopping the engine ends it.
  ScriptEngine::Stop();
}

}  // namespace velto::renderer
