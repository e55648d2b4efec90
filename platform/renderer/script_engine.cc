/*
 * Keeps the render thread's one script engine and sends the CefV8 static functions to it; with
 * none current they return null, or false for InContext(). Around it sits state that does not
 * depend on the kind of engine: a chain of running handler calls, which carries thrown values and
 * the `new` flag, and a count of nested script scopes. When that count falls to zero, the queued
 * microtasks run. Start() must come first, and Stop() drops the queue before the engine ends.
 */
#include "platform/renderer/script_engine.h"

#include <utility>

namespace velto::renderer {

namespace {

// The render thread's; only that thread reaches it.
std::unique_ptr<ScriptEngine>& CurrentEngine() {
  // Not deleted at process exit, so no static destructor ends an engine; that is left to Stop().
  static auto* const engine = new std::unique_ptr<ScriptEngine>();
  return *engine;
}

}  // namespace

// static
void ScriptEngine::Start(std::unique_ptr<ScriptEngine> engine) {
  // A second engine, or null, is ignored: the first stays current and the new one is destroyed on
  // return.
  if (CurrentEngine() || !engine) {
    return;
  }
  CurrentEngine() = std::move(engine);
}

// static
void ScriptEngine::Stop() {
  // No longer current while it ends: what its handlers' destructors create
  // goes nowhere.
  std::unique_ptr<ScriptEngine> engine = std::move(CurrentEngine());
  if (engine) {
    // Left to the base class's destructor, the tasks would go after the derived engine's own
    // state.
    engine->DropMicrotasks();
  }
}

// static
ScriptEngine* ScriptEngine::Current() {
  return CurrentEngine().get();
}

// Calls nest through |outer_|: when handler A runs script that reaches handler B, |handler_call_|
// goes from A to B and back to A, so a thrown value lands on the innermost call. A null engine
// makes the object inert.
ScriptEngine::HandlerCall::HandlerCall(ScriptEngine* engine, bool construct)
    : engine_(engine),
      outer_(engine ? engine->handler_call_ : nullptr),
      construct_(construct) {
  if (engine_) {
    engine_->handler_call_ = this;
  }
}

ScriptEngine::HandlerCall::~HandlerCall() {
  if (engine_) {
    engine_->handler_call_ = outer_;
  }
}

CefRefPtr<CefV8Value> ScriptEngine::HandlerCall::TakeThrown() {
  return std::move(thrown_);
}

void ScriptEngine::Throw(CefRefPtr<CefV8Value> value) {
  if (handler_call_) {
    handler_call_->thrown_ = std::move(value);
  }
}

bool ScriptEngine::IsConstructCall() const {
  return handler_call_ && handler_call_->construct_;
}

ScriptEngine::ScriptScope::ScriptScope(ScriptEngine* engine) : engine_(engine) {
  if (engine_) {
    ++engine_->script_depth_;
  }
}

// For a listener called from a script, the depth goes 1, 2, 1, 0, and only the last step runs the
// microtasks.
ScriptEngine::ScriptScope::~ScriptScope() {
  if (engine_ && --engine_->script_depth_ == 0) {
    engine_->PerformMicrotaskCheckpoint();
  }
}

void ScriptEngine::EnqueueMicrotask(Microtask task) {
  if (!task) {
    return;
  }
  // Queued before the engine gives it a place, as that place runs RunNextMicrotask(), which takes
  // the front of this queue.
  microtasks_.push_back(std::move(task));
  ScheduleMicrotask();
}

// A script scope inside a microtask also falls back to depth 0; |in_checkpoint_| stops that from
// starting a nested run, and the run already under way picks up what was queued.
void ScriptEngine::PerformMicrotaskCheckpoint() {
  if (script_depth_ > 0 || in_checkpoint_) {
    return;
  }
  in_checkpoint_ = true;
  RunMicrotasks();
  in_checkpoint_ = false;
}

void ScriptEngine::RunMicrotasks() {
  while (!microtasks_.empty()) {
    RunNextMicrotask();
  }
}

void ScriptEngine::RunNextMicrotask() {
  if (microtasks_.empty()) {
    return;  // Dropped with an engine that ends.
  }
  // Taken out before it runs, since the task may queue more or have the queue dropped under it.
  Microtask task = std::move(microtasks_.front());
  microtasks_.pop_front();
  task();
}

void ScriptEngine::DropMicrotasks() {
  // Moved out first: releasing the page's values may queue more.
  while (!microtasks_.empty()) {
    std::deque<Microtask> dropped = std::move(microtasks_);
    // A moved-from deque need not be empty, and the loop must see only what the releases queue.
    microtasks_.clear();
  }
}

}  // namespace velto::renderer

using velto::renderer::ScriptEngine;

// The CefV8* API's static functions: whatever engine is current.

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateUndefined() : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateNull() : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateBool(value) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateInt(value) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32_t value) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateUInt(value) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateDouble(value) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateString(value) : nullptr;
}

// The by-value parameters are the API's.
// NOLINTBEGIN(performance-unnecessary-value-param)
CefRefPtr<CefV8Value> CefV8Value::CreateObject(
    CefRefPtr<CefV8Accessor> accessor) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateObject(std::move(accessor)) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateArray(length) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  // With no engine, this call's reference to the handler is released on return and the caller gets
  // null.
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->CreateFunction(name, std::move(handler)) : nullptr;
}
// NOLINTEND(performance-unnecessary-value-param)

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->GetCurrentContext() : nullptr;
}

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->GetEnteredContext() : nullptr;
}

bool CefV8Context::InContext() {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine && engine->InContext();
}

CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int frame_limit) {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->GetCurrentStackTrace(frame_limit) : nullptr;
}
