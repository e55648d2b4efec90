// A document's CefV8Context in a build without a script engine: a window
// object that handlers can fill, entered and left as a V8 context is.
#ifndef PLATFORM_RENDERER_NONE_SCRIPTLESS_CONTEXT_H_
#define PLATFORM_RENDERER_NONE_SCRIPTLESS_CONTEXT_H_

#include "include/cef_v8.h"
#include "platform/renderer/none/scriptless_value.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

class ScriptlessContext : public ScriptContext {
 public:
  ScriptlessContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);

  // The innermost entered context of this thread, or null.
  static CefRefPtr<ScriptlessContext> Current();
  // The outermost one, or null.
  static CefRefPtr<ScriptlessContext> Entered();

  // ScriptContext methods:
  // Page script is skipped, not failed: the page did nothing wrong.
  bool Execute(const CefString& code,
               const CefString& script_url,
               int start_line,
               CefRefPtr<CefV8Exception>* exception,
               CefRefPtr<CefV8StackTrace>* stack_trace) override;
  // No page code exists to call.
  bool Call(CefRefPtr<CefV8Value> function,
            CefRefPtr<CefV8Value> receiver,
            const CefV8ValueList& arguments,
            CefRefPtr<CefV8Value>* result,
            CefRefPtr<CefV8Exception>* exception,
            CefRefPtr<CefV8StackTrace>* stack_trace) override;
  bool SetGlobalAccessor(const CefString& name,
                         CefRefPtr<CefV8Accessor> accessor) override;
  // The document has gone: invalid from now on, and its window drops what
  // handlers put on it.
  void Dispose() override;

  // CefV8Context methods:
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  // No engine: false, with no exception to describe.
  bool Eval(const CefString& code,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  ~ScriptlessContext() override;

  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<ScriptlessValue> global_;
  bool disposed_ = false;

  IMPLEMENT_REFCOUNTING(ScriptlessContext);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_NONE_SCRIPTLESS_CONTEXT_H_
