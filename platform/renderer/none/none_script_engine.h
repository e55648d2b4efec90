// The engine of a build without one (VELTO_SCRIPT_ENGINE=none): contexts
// and values exist, so OnContextCreated runs and handlers fill the window,
// but page script does not run.
#ifndef PLATFORM_RENDERER_NONE_NONE_SCRIPT_ENGINE_H_
#define PLATFORM_RENDERER_NONE_NONE_SCRIPT_ENGINE_H_

#include "platform/renderer/script_engine.h"

namespace velto::renderer {

// Keeps no fields of its own; what outlives a call sits in the values and contexts it hands out
// and in their static state.
class NoneScriptEngine : public ScriptEngine {
 public:
  // ScriptEngine methods:
  CefRefPtr<ScriptContext> CreateContext(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame) override;
  // A number above zero means that some function value is still referenced and keeps its handler
  // alive.
  size_t HeldHandlerCount() override;
  // Empty because values are reference counted and go when their last reference does; there is no
  // collector to prompt.
  void CollectGarbageSoon() override {}
  CefRefPtr<CefV8Value> CreateUndefined() override;
  CefRefPtr<CefV8Value> CreateNull() override;
  CefRefPtr<CefV8Value> CreateBool(bool value) override;
  CefRefPtr<CefV8Value> CreateInt(int32_t value) override;
  CefRefPtr<CefV8Value> CreateUInt(uint32_t value) override;
  CefRefPtr<CefV8Value> CreateDouble(double value) override;
  CefRefPtr<CefV8Value> CreateString(const CefString& value) override;
  CefRefPtr<CefV8Value> CreateObject(
      CefRefPtr<CefV8Accessor> accessor) override;
  // |length| may be negative, which counts as zero.
  CefRefPtr<CefV8Value> CreateArray(int length) override;
  // Null if |name| is empty or |handler| is null.
  CefRefPtr<CefV8Value> CreateFunction(
      const CefString& name,
      CefRefPtr<CefV8Handler> handler) override;
  CefRefPtr<CefV8Context> GetCurrentContext() override;
  CefRefPtr<CefV8Context> GetEnteredContext() override;
  // True between a successful Enter() and its Exit() on the calling thread.
  bool InContext() override;
  // Always null, as no script frames exist.
  CefRefPtr<CefV8StackTrace> GetCurrentStackTrace(int frame_limit) override;
  // Succeeds only for string values and never sets |thrown|.
  bool ToString(CefRefPtr<CefV8Value> value,
                CefString* text,
                CefRefPtr<CefV8Value>* thrown) override;
  // Always null, so callers cannot rely on getting an error object.
  CefRefPtr<CefV8Value> CreateError(ScriptErrorType type,
                                    const CefString& message,
                                    const CefString& name) override;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_NONE_NONE_SCRIPT_ENGINE_H_
