/*
 * Wraps a C++ body as a script function that may outlive the document it was made for. Create
 * hands the handler to the engine, and Execute runs the body only while the core is alive and has
 * a host, so bodies may capture raw pointers to parts the core owns.
 */
#include "platform/renderer/window/window_function.h"

#include <utility>

#include "platform/common/thread_check.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

// static
CefRefPtr<CefV8Value> WindowFunction::Create(WeakPtr<WindowCore> core,
                                             const CefString& name,
                                             Body body) {
  return CefV8Value::CreateFunction(
      name, new WindowFunction(std::move(core), std::move(body)));
}

WindowFunction::WindowFunction(WeakPtr<WindowCore> core, Body body)
    : core_(std::move(core)), body_(std::move(body)) {}

bool WindowFunction::Execute(const CefString& name,
                             CefRefPtr<CefV8Value> object,
                             const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& retval,
                             CefString& /*exception*/) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  ScriptEngine* engine = ScriptEngine::Current();
  // Tested before the host, so calling one with new throws a TypeError even after the document has
  // gone.
  if (engine && engine->IsConstructCall()) {
    // As a browser's own functions, these are no constructors.
    engine->Throw(engine->CreateError(
        ScriptErrorType::kTypeError,
        name.ToString16() + u" is not a constructor", CefString()));
    return true;
  }
  if (!core_ || !core_->host()) {
    return true;  // The document has gone: the page's handle is inert.
  }
  // The host was checked on entry only; a body that converts arguments may run page code and must
  // check again.
  retval = body_(std::move(object), arguments);
  return true;
}

}  // namespace velto::renderer
