// The renderer's V8 engine: one isolate, owned by the render thread.
#ifndef PLATFORM_RENDERER_V8_V8_SCRIPT_ENGINE_H_
#define PLATFORM_RENDERER_V8_V8_SCRIPT_ENGINE_H_

#include <v8.h>

#include <memory>
#include <vector>

#include "platform/renderer/script_engine.h"

namespace velto::renderer {

class V8InterfaceTemplates;
class V8Wrappers;

class V8ScriptEngine : public ScriptEngine {
 public:
  // Initializes V8 once per process and creates the isolate on the calling
  // thread, which becomes the only thread that may use it.
  V8ScriptEngine();
  // Releases every context and every function handler, then disposes the
  // isolate.
  ~V8ScriptEngine() override;

  // V8 itself and its platform, whose worker threads end with it: for a
  // process about to exit, after the last engine has gone. No engine may
  // be made afterwards.
  static void ShutdownProcess();
  // The live V8 engine, or null: the V8 files reach their isolate here
  // without asking which engine is current.
  static V8ScriptEngine* Get();

  v8::Isolate* isolate() const { return isolate_; }
  V8InterfaceTemplates& templates() { return *templates_; }
  V8Wrappers& wrappers() { return *wrappers_; }

  // ScriptEngine methods:
  CefRefPtr<ScriptContext> CreateContext(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame) override;
  size_t HeldHandlerCount() override;
  // Left to itself V8 lets a heap of dead contexts grow to many times the
  // live one before it collects, so a page reloaded for hours would hold
  // far more than it did after a few loads.
  void CollectGarbageSoon() override;
  CefRefPtr<CefV8Value> CreateUndefined() override;
  CefRefPtr<CefV8Value> CreateNull() override;
  CefRefPtr<CefV8Value> CreateBool(bool value) override;
  CefRefPtr<CefV8Value> CreateInt(int32_t value) override;
  CefRefPtr<CefV8Value> CreateUInt(uint32_t value) override;
  CefRefPtr<CefV8Value> CreateDouble(double value) override;
  CefRefPtr<CefV8Value> CreateString(const CefString& value) override;
  CefRefPtr<CefV8Value> CreateObject(
      CefRefPtr<CefV8Accessor> accessor) override;
  CefRefPtr<CefV8Value> CreateArray(int length) override;
  CefRefPtr<CefV8Value> CreateFunction(
      const CefString& name,
      CefRefPtr<CefV8Handler> handler) override;
  CefRefPtr<CefV8Context> GetCurrentContext() override;
  CefRefPtr<CefV8Context> GetEnteredContext() override;
  bool InContext() override;
  CefRefPtr<CefV8StackTrace> GetCurrentStackTrace(int frame_limit) override;
  bool ToString(CefRefPtr<CefV8Value> value,
                CefString* text,
                CefRefPtr<CefV8Value>* thrown) override;
  bool ToNumber(CefRefPtr<CefV8Value> value,
                double* number,
                CefRefPtr<CefV8Value>* thrown) override;
  CefRefPtr<CefV8Value> CreateError(ScriptErrorType type,
                                    const CefString& message,
                                    const CefString& name) override;
  bool SetHiddenValue(CefRefPtr<CefV8Value> object,
                      const CefString& key,
                      CefRefPtr<CefV8Value> value) override;
  CefRefPtr<CefV8Value> GetHiddenValue(CefRefPtr<CefV8Value> object,
                                       const CefString& key) override;
  bool GetProperty(CefRefPtr<CefV8Value> object,
                   const CefString& key,
                   CefRefPtr<CefV8Value>* value,
                   CefRefPtr<CefV8Value>* thrown) override;
  void ExposeInterfaces(
      std::span<const ScriptInterface* const> interfaces) override;
  CefRefPtr<CefV8Value> Wrap(ScriptWrappable* object,
                             const ScriptInterface& interface) override;
  ScriptWrappable* Unwrap(const CefRefPtr<CefV8Value>& value,
                          const ScriptInterface& interface) override;
  void MoveToWrapperGroup(ScriptWrappable* object) override;
  uint32_t HoldValue(ScriptWrappable* owner,
                     CefRefPtr<CefV8Value> value) override;
  CefRefPtr<CefV8Value> GetHeldValue(ScriptWrappable* owner,
                                     uint32_t id) override;
  void ReleaseHeldValue(ScriptWrappable* owner, uint32_t id) override;
  void PinWrappers(ScriptWrappable* object) override;
  void UnpinWrappers(ScriptWrappable* object) override;

 protected:
  // ScriptEngine methods:
  void RunMicrotasks() override;
  void ScheduleMicrotask() override;

 private:
  // A promise rejected with no handler yet, and what it was rejected with.
  struct Rejection {
    v8::Global<v8::Promise> promise;
    v8::Global<v8::Value> reason;
  };
  static void OnPromiseReject(v8::PromiseRejectMessage message);
  // Those still without a handler once the checkpoint is done, as browsers
  // report them: to their context's document.
  void ReportRejections();

  std::vector<Rejection> rejections_;
  v8::Isolate* isolate_ = nullptr;
  v8::ArrayBuffer::Allocator* allocator_ = nullptr;
  std::unique_ptr<V8InterfaceTemplates> templates_;
  std::unique_ptr<V8Wrappers> wrappers_;
  bool collection_pending_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_SCRIPT_ENGINE_H_
