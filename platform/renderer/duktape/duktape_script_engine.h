// The Duktape engine behind the script seam: one heap on the render thread,
// one Duktape thread with its own global environment per document context.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_SCRIPT_ENGINE_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_SCRIPT_ENGINE_H_

#include <duktape.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/renderer/script_engine.h"

namespace velto::renderer {

class DuktapeBindings;
class DuktapeContext;
class DuktapeInterfaces;
class DuktapePropertyTraps;
class DuktapeValue;
class DuktapeWrappers;

class DuktapeScriptEngine : public ScriptEngine {
 public:
  DuktapeScriptEngine();
  ~DuktapeScriptEngine() override;

  // The engine alive now, if any; values and contexts made by an engine
  // that has gone find another serial here, or none.
  static DuktapeScriptEngine* Live();
  uint64_t serial() const { return serial_; }

  // A full collection now, finalizers included (CollectGarbageSoon()'s
  // task, and tests).
  void CollectGarbageNow();

  // ScriptEngine methods:
  CefRefPtr<ScriptContext> CreateContext(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame) override;
  size_t HeldHandlerCount() override;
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

  // What the engine's values, contexts and bindings share.

  // The thread that Duktape calls run on now: the innermost running
  // call's, else the heap's own.
  duk_context* thread();
  // |context|'s own thread when it may be called into now; null while it
  // runs further out, under a call on another thread.
  duk_context* ThreadFor(DuktapeContext* context);
  // The value at |index| of |ctx|, tied to context |context_id| (0: none).
  CefRefPtr<DuktapeValue> Wrap(duk_context* ctx,
                               duk_idx_t index,
                               int context_id,
                               bool user_created = false);
  // Keeps the heap object at |index| alive until Drop(); 0 on failure.
  uint32_t Hold(duk_context* ctx, duk_idx_t index);
  void Drop(uint32_t ref);
  // Drop() for a context's thread, |ref|; later if a call still runs on it,
  // since Duktape frees a thread that nothing holds at once.
  void DropThread(uint32_t ref, duk_context* thread);
  DuktapeContext* FindContext(int id);
  // The live context whose global object is |global|, or null.
  DuktapeContext* FindContextByGlobal(void* global);
  void ContextDisposed(int id);
  DuktapeBindings& bindings() { return *bindings_; }
  DuktapeInterfaces& interfaces() { return *interfaces_; }
  DuktapeWrappers& wrappers() { return *wrappers_; }
  DuktapePropertyTraps& property_traps() { return *property_traps_; }
  // What finalizers left: handlers and native objects, released where no
  // script runs further out.
  void ReleaseCollected();

  // While one lives, |context| is the current one and |thread| is where
  // Duktape calls go; |entered| for Execute, Call and Enter, not for a
  // handler's call.
  class Scope {
   public:
    Scope(DuktapeScriptEngine* engine,
          DuktapeContext* context,
          duk_context* thread,
          bool entered);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DuktapeScriptEngine* engine_;
  };
  // For Enter() and Exit(), which are not nested in one C++ frame.
  void PushScope(DuktapeContext* context, duk_context* thread, bool entered);
  void PopScope();

 private:
  struct ScopeEntry {
    // 0 for none; a disposed context's id finds nothing.
    int context_id;
    duk_context* thread;
    bool entered;
  };

  // Objects need a context to belong to and a thread with its built-ins.
  duk_context* ThreadForNewObject(int* context_id);
  // The innermost scope's context (entered ones only, if |entered|).
  DuktapeContext* InnermostContext(bool entered);

  uint64_t serial_;
  duk_context* heap_ = nullptr;
  std::unique_ptr<DuktapeBindings> bindings_;
  std::unique_ptr<DuktapeInterfaces> interfaces_;
  std::unique_ptr<DuktapeWrappers> wrappers_;
  std::unique_ptr<DuktapePropertyTraps> property_traps_;
  std::vector<ScopeEntry> scopes_;
  // The contexts remove themselves on Dispose().
  std::unordered_map<int, DuktapeContext*> contexts_;
  int next_context_id_ = 0;
  uint32_t next_ref_ = 0;
  // Threads of contexts disposed while a call ran on them, dropped once
  // every scope has gone.
  std::vector<uint32_t> pending_thread_drops_;
  bool collection_pending_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_SCRIPT_ENGINE_H_
