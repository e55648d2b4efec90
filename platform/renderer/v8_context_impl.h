// CefV8Context over one V8 context: a document's window and its script.
#ifndef PLATFORM_RENDERER_V8_CONTEXT_IMPL_H_
#define PLATFORM_RENDERER_V8_CONTEXT_IMPL_H_

#include <v8.h>

#include <string>

#include "include/cef_v8.h"

namespace velto::renderer {

class V8ContextImpl : public CefV8Context {
 public:
  // A new context with a fresh global object, for a document of |frame|.
  // Holds |browser| and |frame| until Release().
  static CefRefPtr<V8ContextImpl> Create(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame);
  // The CefV8Context of a V8 context made by Create(), or empty.
  static CefRefPtr<V8ContextImpl> FromV8(v8::Local<v8::Context> context);

  // Needs a HandleScope; empty after Release().
  v8::Local<v8::Context> GetV8Context();

  // Runs |code| as a classic script in this context (entering it). False when
  // it threw; |exception| and |stack_trace| then describe the error.
  bool Execute(const CefString& code,
               const CefString& script_url,
               int start_line,
               CefRefPtr<CefV8Exception>* exception,
               CefRefPtr<CefV8StackTrace>* stack_trace);

  // The document has gone: the context becomes invalid, and every function
  // handler created in it is released.
  void Release();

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
  // ... members chosen by the implementation

  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_CONTEXT_IMPL_H_
