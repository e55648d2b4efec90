// CefV8Context over one V8 context: a document's window and its script.
#ifndef PLATFORM_RENDERER_V8_V8_CONTEXT_IMPL_H_
#define PLATFORM_RENDERER_V8_V8_CONTEXT_IMPL_H_

#include <v8.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer {

class V8ContextImpl : public ScriptContext {
 public:
  // A new context with a fresh global object, for a document of |frame|.
  // Holds |browser| and |frame| until Dispose().
  static CefRefPtr<V8ContextImpl> Create(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame);
  // The CefV8Context of a V8 context made by Create(), or empty.
  static CefRefPtr<V8ContextImpl> FromV8(v8::Local<v8::Context> context);

  // Needs a HandleScope; empty after Dispose().
  v8::Local<v8::Context> GetV8Context();
  // Unique for the process's life; names the context to its functions.
  int id() const { return id_; }
  // The interfaces whose objects have been set up here (their prototype
  // links, which templates cannot express).
  std::unordered_set<const ScriptInterface*>& interfaces_set_up() {
    return interfaces_set_up_;
  }
  // The exposed interfaces script has read from the global here.
  std::unordered_set<const ScriptInterface*>& interfaces_on_global() {
    return interfaces_on_global_;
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
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  friend class V8ScriptEngine;

  static void GetAccessor(v8::Local<v8::Name> name,
                          const v8::PropertyCallbackInfo<v8::Value>& info);
  static void SetAccessor(v8::Local<v8::Name> name,
                          v8::Local<v8::Value> value,
                          const v8::PropertyCallbackInfo<void>& info);

  V8ContextImpl(v8::Isolate* isolate,
                v8::Local<v8::Context> context,
                CefRefPtr<CefBrowser> browser,
                CefRefPtr<CefFrame> frame);
  ~V8ContextImpl() override;

  static std::unordered_set<V8ContextImpl*>& Live();
  // What the collector freed, released once page code has returned.
  static void ReleaseCollected();
  // Before the isolate goes away: leaves entered contexts, disposes all.
  static void DisposeAll();

  v8::Isolate* const isolate_;
  const int id_;
  v8::Global<v8::Context> context_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  // By the index their property holds, until Dispose().
  std::vector<CefRefPtr<CefV8Accessor>> accessors_;
  std::unordered_set<const ScriptInterface*> interfaces_set_up_;
  std::unordered_set<const ScriptInterface*> interfaces_on_global_;
  bool released_ = false;
  int enter_count_ = 0;

  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_CONTEXT_IMPL_H_
