// The document's script in the Windows build, which has no engine (V8 comes
// from Debian's libnode, which is not built for mingw): contexts and values
// exist, so OnContextCreated runs and handlers fill the window, but page
// script does not run.
#include "include/cef_v8.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log.h"
#include "platform/renderer/document_script.h"
#include "platform/renderer/scriptless_context.h"
#include "platform/renderer/scriptless_value.h"

namespace velto::renderer {

struct DocumentScript::Parts {
  CefRefPtr<ScriptlessContext> context;
};

// static
void DocumentScript::StartEngine() {}

// static
void DocumentScript::StopEngine() {}

// static
void DocumentScript::ShutdownEngine() {}

// static
size_t DocumentScript::HeldHandlerCount() {
  return ScriptlessValue::LiveFunctionCount();
}

DocumentScript::DocumentScript(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               PageHost* /*host*/)
    : parts_(std::make_unique<Parts>()) {
  parts_->context = new ScriptlessContext(browser, frame);
}

DocumentScript::~DocumentScript() = default;

CefRefPtr<CefV8Context> DocumentScript::context() const {
  return parts_->context.get();
}

bool DocumentScript::Execute(const std::u16string& /*code*/,
                             const std::u16string& url,
                             int line,
                             CefRefPtr<CefV8Exception>* /*exception*/,
                             CefRefPtr<CefV8StackTrace>* /*stack_trace*/) {
  // Skipped, not failed: the page did nothing wrong.
  Trace({{"event", "script.skipped"},
         {"url", UTF16ToUTF8(url)},
         {"line", line},
         {"reason", "no script engine in this build"}});
  return true;
}

std::optional<std::u16string> DocumentScript::RunBeforeUnload() {
  return std::nullopt;
}

void DocumentScript::Shutdown() {}

void DocumentScript::Dispose() {
  parts_->context->Dispose();
}

}  // namespace velto::renderer

using velto::renderer::ScriptlessContext;
using velto::renderer::ScriptlessValue;

// static
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  return ScriptlessContext::Current().get();
}

// static
CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  return ScriptlessContext::Entered().get();
}

// static
bool CefV8Context::InContext() {
  return ScriptlessContext::Current() != nullptr;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return ScriptlessValue::Undefined().get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  return ScriptlessValue::Null().get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  return ScriptlessValue::Bool(value).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) {
  return ScriptlessValue::Number(value).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32_t value) {
  return ScriptlessValue::Number(value).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  return ScriptlessValue::Number(value).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  return ScriptlessValue::String(value.ToString16()).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateObject(
    CefRefPtr<CefV8Accessor> /*accessor*/) {
  return ScriptlessValue::Object().get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  return ScriptlessValue::Array(length).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  if (name.empty() || !handler)
    return nullptr;
  return ScriptlessValue::Function(name.ToString16(), handler).get();
}

// static
CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int /*frame_limit*/) {
  return nullptr;
}
