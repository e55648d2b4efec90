// The document's script in V8.
#include "platform/renderer/document_script.h"

#include "platform/renderer/v8_context_impl.h"
#include "platform/renderer/v8_engine.h"
#include "platform/renderer/v8_function_binding.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

struct DocumentScript::Parts {
  CefRefPtr<V8ContextImpl> context;
  std::unique_ptr<WindowApi> window_api;
};

// static
void DocumentScript::StartEngine() {
  V8Engine::Start();
}

// static
void DocumentScript::StopEngine() {
  V8Engine::Stop();
}

// static
void DocumentScript::ShutdownEngine() {
  V8Engine::ShutdownProcess();
}

// static
size_t DocumentScript::HeldHandlerCount() {
  return V8FunctionBinding::HeldHandlerCount();
}

DocumentScript::DocumentScript(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               PageHost* host)
    : parts_(std::make_unique<Parts>()) {
  parts_->context = V8ContextImpl::Create(browser, frame);
  parts_->window_api = std::make_unique<WindowApi>(parts_->context, host);
  parts_->window_api->Install();
}

DocumentScript::~DocumentScript() = default;

CefRefPtr<CefV8Context> DocumentScript::context() const {
  return parts_->context.get();
}

bool DocumentScript::Execute(const std::u16string& code,
                             const std::u16string& url,
                             int line,
                             CefRefPtr<CefV8Exception>* exception,
                             CefRefPtr<CefV8StackTrace>* stack_trace) {
  return parts_->context->Execute(code, url, line, exception, stack_trace);
}

std::optional<std::u16string> DocumentScript::RunBeforeUnload() {
  return parts_->window_api->RunBeforeUnload();
}

void DocumentScript::Shutdown() {
  parts_->window_api->Shutdown();
}

void DocumentScript::Dispose() {
  parts_->context->Dispose();
}

}  // namespace velto::renderer
