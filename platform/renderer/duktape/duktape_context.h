// One document's context: a Duktape thread whose global environment is its
// own, kept alive from the heap stash until Dispose().
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_CONTEXT_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_CONTEXT_H_

#include <duktape.h>

#include <cstdint>

#include "platform/renderer/script_engine.h"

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

  int id() const { return id_; }
  duk_context* thread() const { return thread_; }
  void* global() const { return global_; }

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
  int enter_count_ = 0;
  bool disposed_ = false;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;

  IMPLEMENT_REFCOUNTING(DuktapeContext);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_CONTEXT_H_
