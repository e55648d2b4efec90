// The CefV8Accessor of an object made with CefV8Value::CreateObject(accessor),
// as the function behind each of its accessor properties: called with no
// argument it is the getter, with one the setter.
#ifndef PLATFORM_RENDERER_V8_V8_ACCESSOR_HANDLER_H_
#define PLATFORM_RENDERER_V8_V8_ACCESSOR_HANDLER_H_

#include <v8.h>

#include "include/cef_v8.h"

namespace velto::renderer {

class V8AccessorHandler : public CefV8Handler {
 public:
  explicit V8AccessorHandler(CefRefPtr<CefV8Accessor> accessor);

  // Remembers |handler| on |object| for later accessor properties of it.
  static bool Attach(v8::Local<v8::Context> context,
                     int context_id,
                     v8::Local<v8::Object> object,
                     CefRefPtr<V8AccessorHandler> handler);
  // Defines |key| on |object| as an accessor property of its accessor.
  // False when the object was not made with one.
  static bool DefineProperty(v8::Local<v8::Context> context,
                             int context_id,
                             v8::Local<v8::Object> object,
                             const CefString& key,
                             v8::PropertyAttribute attribute,
                             bool read_only);

  // CefV8Handler methods:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  ~V8AccessorHandler() override = default;

  CefRefPtr<CefV8Accessor> accessor_;

  IMPLEMENT_REFCOUNTING(V8AccessorHandler);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_ACCESSOR_HANDLER_H_
