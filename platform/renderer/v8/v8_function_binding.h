// A script function backed by a CefV8Handler, and the one reference to the
// handler that the function holds.
#ifndef PLATFORM_RENDERER_V8_V8_FUNCTION_BINDING_H_
#define PLATFORM_RENDERER_V8_V8_FUNCTION_BINDING_H_

#include <v8.h>

#include <cstdint>
#include <memory>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

class V8FunctionBinding {
 public:
  // A function named |name| in |context| that calls |handler|. The handler
  // is released when V8 collects the function, when ReleaseForContext() is
  // called with |context_id|, or at ReleaseAll(), whichever comes first.
  static v8::MaybeLocal<v8::Function> Create(v8::Local<v8::Context> context,
                                             int context_id,
                                             const CefString& name,
                                             CefRefPtr<CefV8Handler> handler);
  // The handler of a function made by Create() while it is still bound.
  static CefRefPtr<CefV8Handler> GetHandler(v8::Local<v8::Context> context,
                                            v8::Local<v8::Function> function);
  static void ReleaseForContext(int context_id);
  // Before the isolate goes away.
  static void ReleaseAll();
  // Handlers of functions V8 collected whose release is still pending.
  static void ReleaseCollected();
  // Handlers still held, released or not yet: what a leak would grow.
  static size_t HeldHandlerCount();

  ~V8FunctionBinding();
  V8FunctionBinding(const V8FunctionBinding&) = delete;
  V8FunctionBinding& operator=(const V8FunctionBinding&) = delete;

 private:
  V8FunctionBinding(uint64_t id,
                    int context_id,
                    const CefString& name,
                    CefRefPtr<CefV8Handler> handler);

  static void Call(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void OnCollected(const v8::WeakCallbackInfo<V8FunctionBinding>& info);
  static void OnCollectedSecondPass(
      const v8::WeakCallbackInfo<V8FunctionBinding>& info);

  const uint64_t id_;
  const int context_id_;
  // Shared so that a call holds the name without copying it.
  const std::shared_ptr<const CefString> name_;
  CefRefPtr<CefV8Handler> handler_;
  v8::Global<v8::Function> function_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_FUNCTION_BINDING_H_
