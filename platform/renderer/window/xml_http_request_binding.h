// The XMLHttpRequest constructor of a document and its prototype: the
// methods and getters that find their XmlHttpRequest from `this`, and
// throw a TypeError on anything else.
#ifndef PLATFORM_RENDERER_WINDOW_XML_HTTP_REQUEST_BINDING_H_
#define PLATFORM_RENDERER_WINDOW_XML_HTTP_REQUEST_BINDING_H_

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"

namespace velto::renderer {

class WindowCore;

class XmlHttpRequestBinding : public CefV8Handler {
 public:
  // Puts XMLHttpRequest on |global|, inside the document's context.
  static void Install(WindowCore* core, CefRefPtr<CefV8Value> global);

  XmlHttpRequestBinding(const XmlHttpRequestBinding&) = delete;
  XmlHttpRequestBinding& operator=(const XmlHttpRequestBinding&) = delete;

  // CefV8Handler methods:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  XmlHttpRequestBinding(WeakPtr<WindowCore> core,
                        CefRefPtr<CefV8Value> json_parse);
  ~XmlHttpRequestBinding() override = default;

  const WeakPtr<WindowCore> core_;
  // The context's JSON.parse before the page's scripts.
  const CefRefPtr<CefV8Value> json_parse_;

  IMPLEMENT_REFCOUNTING(XmlHttpRequestBinding);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_XML_HTTP_REQUEST_BINDING_H_
