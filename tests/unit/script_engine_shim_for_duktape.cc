// Test-only: ScriptEngine's static functions, until the renderer defines
// them (platform/renderer/script_engine.cc). Drop this file then.
#include <memory>
#include <utility>

#include "platform/renderer/script_engine.h"

namespace velto::renderer {

namespace {

std::unique_ptr<ScriptEngine>& CurrentEngine() {
  static auto* const engine = new std::unique_ptr<ScriptEngine>();
  return *engine;
}

}  // namespace

// static
void ScriptEngine::Start(std::unique_ptr<ScriptEngine> engine) {
  if (!CurrentEngine()) {
    CurrentEngine() = std::move(engine);
  }
}

// static
void ScriptEngine::Stop() {
  CurrentEngine().reset();
}

// static
ScriptEngine* ScriptEngine::Current() {
  return CurrentEngine().get();
}

}  // namespace velto::renderer
