/*
 * Answers the script engine's factory and context calls with plain C++ objects that execute no
 * page code. Values come from ScriptlessValue and contexts from ScriptlessContext, whose
 * thread-wide stack of entered contexts also answers the questions about the current one. The
 * engine object holds no state here, and creating a value does not require an entered context.
 */
#include "platform/renderer/none/none_script_engine.h"

#include "platform/renderer/none/scriptless_context.h"
#include "platform/renderer/none/scriptless_value.h"

namespace velto::renderer {

CefRefPtr<ScriptContext> NoneScriptEngine::CreateContext(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame) {
  return new ScriptlessContext(browser, frame);
}

// Counts live function values, not distinct handlers: one handler behind two functions counts
// twice. The count is process-wide.
size_t NoneScriptEngine::HeldHandlerCount() {
  return ScriptlessValue::LiveFunctionCount();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateUndefined() {
  return ScriptlessValue::Undefined().get();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateNull() {
  return ScriptlessValue::Null().get();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateBool(bool value) {
  return ScriptlessValue::Bool(value).get();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateInt(int32_t value) {
  return ScriptlessValue::Number(value).get();
}

// Numbers of each kind are stored as a double, which holds every int32 and uint32 exactly.
// CreateInt(5) therefore also answers true to IsUInt().
CefRefPtr<CefV8Value> NoneScriptEngine::CreateUInt(uint32_t value) {
  return ScriptlessValue::Number(value).get();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateDouble(double value) {
  return ScriptlessValue::Number(value).get();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateString(const CefString& value) {
  return ScriptlessValue::String(value.ToString16()).get();
}

// The accessor is dropped, so property reads and writes on the object never reach it.
CefRefPtr<CefV8Value> NoneScriptEngine::CreateObject(
    CefRefPtr<CefV8Accessor> /*accessor*/) {
  return ScriptlessValue::Object().get();
}

// Elements start as undefined; a zero or negative length gives an empty array.
CefRefPtr<CefV8Value> NoneScriptEngine::CreateArray(int length) {
  return ScriptlessValue::Array(length).get();
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  // A function needs both a name and a handler; callers must expect null otherwise.
  if (name.empty() || !handler) {
    return nullptr;
  }
  return ScriptlessValue::Function(name.ToString16(), handler).get();
}

// The innermost entered context, while GetEnteredContext() gives the outermost; they differ only
// when contexts are nested.
CefRefPtr<CefV8Context> NoneScriptEngine::GetCurrentContext() {
  return ScriptlessContext::Current().get();
}

CefRefPtr<CefV8Context> NoneScriptEngine::GetEnteredContext() {
  return ScriptlessContext::Entered().get();
}

bool NoneScriptEngine::InContext() {
  return ScriptlessContext::Current() != nullptr;
}

CefRefPtr<CefV8StackTrace> NoneScriptEngine::GetCurrentStackTrace(
    int /*frame_limit*/) {
  return nullptr;
}

// No script runs, so nothing has a page's toString() to call.
bool NoneScriptEngine::ToString(CefRefPtr<CefV8Value> value,
                                CefString* text,
                                CefRefPtr<CefV8Value>* /*thrown*/) {
  // Numbers, objects and the rest are not converted: the result is false and |text| is left as it
  // was.
  if (!value || !value->IsString()) {
    return false;
  }
  *text = value->GetStringValue();
  return true;
}

CefRefPtr<CefV8Value> NoneScriptEngine::CreateError(
    ScriptErrorType /*type*/,
    const CefString& /*message*/,
    const CefString& /*name*/) {
  return nullptr;
}

}  // namespace velto::renderer
