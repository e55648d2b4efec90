#include "platform/renderer/document_script.h"

#include <span>
#include <vector>

#include "platform/renderer/dom/bindings/dom_interfaces.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

// Members are destroyed in reverse order, so the window API goes before this reference to its
// context.
struct DocumentScript::Parts {
  CefRefPtr<ScriptContext> context;
  std::unique_ptr<WindowApi> window_api;
};

// static
void DocumentScript::StartEngine() {
  ScriptEngine::Start(CreateBuildScriptEngine());
  // Each made in a context the first time its script reads it: the DOM's
  // and the window API's (Storage).
  static const std::vector<const ScriptInterface*> kInterfaces = [] {
    std::span<const ScriptInterface* const> tree = dom::DomInterfaces();
    std::span<const ScriptInterface* const> window = WindowApi::Interfaces();
    std::vector<const ScriptInterface*> all(tree.begin(), tree.end());
    all.insert(all.end(), window.begin(), window.end());
    return all;
  }();
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    engine->ExposeInterfaces(kInterfaces);
  }
}

// static
void DocumentScript::StopEngine() {
  ScriptEngine::Stop();
}

// static
void DocumentScript::ShutdownEngine() {
  ShutdownBuildScriptEngine();
}

// static
size_t DocumentScript::HeldHandlerCount() {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->HeldHandlerCount() : 0;
}

DocumentScript::DocumentScript(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               PageHost* host)
    : parts_(std::make_unique<Parts>()) {
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    parts_->context = engine->CreateContext(browser, frame);
  }
  if (parts_->context) {
    parts_->window_api = WindowApi::Create(parts_->context, host);
  }
  if (parts_->window_api) {
    parts_->window_api->Install();
  }
}

// Defined here because unique_ptr needs the complete Parts to delete it.
DocumentScript::~DocumentScript() = default;

CefRefPtr<CefV8Context> DocumentScript::context() const {
  return parts_->context.get();
}

bool DocumentScript::Execute(const std::u16string& code,
                             const std::u16string& url,
                             int line,
                             CefRefPtr<CefV8Exception>* exception,
                             CefRefPtr<CefV8StackTrace>* stack_trace) {
  // Without a context this returns false and leaves |exception| and |stack_trace| untouched.
  return parts_->context &&
         parts_->context->Execute(code, url, line, exception, stack_trace);
}

std::optional<std::u16string> DocumentScript::RunBeforeUnload() {
  if (!parts_->window_api) {
    return std::nullopt;
  }
  return parts_->window_api->RunBeforeUnload();
}

void DocumentScript::Shutdown() {
  if (parts_->window_api) {
    parts_->window_api->Shutdown();
  }
}

void DocumentScript::Dispose() {
  // The pointer is kept, so context() still returns the disposed context rather than null.
  if (parts_->context) {
    parts_->context->Dispose();
  }
}

}  // namespace velto::renderer
