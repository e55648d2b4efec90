// One document's context: a Duktape thread whose global environment is its
// own, kept alive from the heap stash until Dispose().
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_CONTEXT_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_CONTEXT_H_

#include <duktape.h>

#include <cstdint>
#include <unordered_map>

#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer {

class DuktapeScriptEngine;

class DuktapeContext : public ScriptContext {
 public:
  // Null when the heap is out of memory.
  static CefRefPtr<DuktapeContext> Create(DuktapeScriptEngine* engine,
                                          int id,
                                          CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame);
  ~DuktapeContext() override;

  // The context's own built-in prototypes, for what is made for it on
  // whichever thread runs; the page may change its globals, not these.
  struct Builtins {
    void* object_prototype = nullptr;
    void* function_prototype = nullptr;
    void* error_prototype = nullptr;
    void* array_prototype = nullptr;
  };
  // An interface's objects in this context, once made; the global holds
  // them (DuktapeInterfaces).
  struct InterfaceObjects {
    void* interface_object = nullptr;
    void* prototype = nullptr;
  };

  int id() const { return id_; }
  duk_context* thread() const { return thread_; }
  void* global() const { return global_; }
  const Builtins& builtins() const { return builtins_; }
  std::unordered_map<const ScriptInterface*, InterfaceObjects>& interfaces() {
    return interfaces_;
  }

  // ScriptContext methods:
  bool Execute(const CefString& code,
               const CefString& script_url,
               int start_line,
               CefRefPtr<CefV8Exception>* exception,
               CefRefPtr<CefV8StackTrace>* stack_trace) override;
  bool Call(CefRefPtr<CefV8Value> function,
            CefRefPtr<CefV8Value> receiver,
            const CefV8ValueList& arguments,
            CefRefPtr<CefV8Value>* result,
            CefRefPtr<CefV8Exception>* exception,
            CefRefPtr<CefV8StackTrace>* stack_trace) override;
  bool SetGlobalAccessor(const CefString& name,
                         CefRefPtr<CefV8Accessor> accessor) override;
  void Dispose() override;

  // CefV8Context methods:
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefFrame> GetFrame() override { return frame_; }
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  DuktapeContext(DuktapeScriptEngine* engine,
                 int id,
                 CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame);

  // Fills |builtins_|; false when the heap is out of memory.
  bool CaptureBuiltins();
  // Runs |code|, then hands |done| the thread with the completion value or
  // the error on its top.
  template <typename Done>
  bool Run(const CefString& code,
           const CefString& script_url,
           int start_line,
           Done&& done);

  DuktapeScriptEngine* engine_;
  uint64_t serial_;
  int id_;
  duk_context* thread_ = nullptr;
  void* global_ = nullptr;
  uint32_t thread_ref_ = 0;
  Builtins builtins_;
  std::unordered_map<const ScriptInterface*, InterfaceObjects> interfaces_;
  int enter_count_ = 0;
  bool disposed_ = false;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;

  IMPLEMENT_REFCOUNTING(DuktapeContext);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_CONTEXT_H_
