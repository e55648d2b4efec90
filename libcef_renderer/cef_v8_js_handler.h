// Backs one script function: every call becomes a process message to the
// browser process.
#ifndef LIBCEF_RENDERER_CEF_V8_JS_HANDLER_H_
#define LIBCEF_RENDERER_CEF_V8_JS_HANDLER_H_

#include "include/cef_v8.h"

class CefV8JsHandler : public virtual CefV8Handler {
 public:
  CefV8JsHandler() = default;

  // CefV8Handler methods:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  IMPLEMENT_REFCOUNTING(CefV8JsHandler);
};

#endif  // LIBCEF_RENDERER_CEF_V8_JS_HANDLER_H_
