/*
 * Routes reads and writes of an object's accessor properties to one CefV8Accessor. Attach() puts a
 * function bound to the handler in a private slot of the object; DefineProperty() gets the handler
 * back from that slot and binds it again to a function named after the property, which V8 calls
 * for both reading and writing. So DefineProperty() succeeds only on an object that has been
 * through Attach().
 */
#include "platform/renderer/v8/v8_accessor_handler.h"

#include <utility>

#include "platform/renderer/v8/v8_function_binding.h"
#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

namespace {

// Hidden from script: the page cannot read or replace the object's
// accessor.
v8::Local<v8::Private> AccessorKey(v8::Isolate* isolate) {
  // ForApi() looks the name up in a registry of the isolate, so Attach() and DefineProperty() get
  // the same key without a stored handle.
  return v8::Private::ForApi(
      isolate, v8::String::NewFromUtf8Literal(isolate, "velto::accessor"));
}

}  // namespace

V8AccessorHandler::V8AccessorHandler(CefRefPtr<CefV8Accessor> accessor)
    : accessor_(std::move(accessor)) {}

// static
bool V8AccessorHandler::Attach(v8::Local<v8::Context> context,
                               int context_id,
                               v8::Local<v8::Object> object,
                               CefRefPtr<V8AccessorHandler> handler) {
  // Held by a bound function, so the accessor goes with the context as
  // every handler does.
  v8::Local<v8::Function> holder;
  if (!V8FunctionBinding::Create(context, context_id, "accessor",
                                 std::move(handler))
           .ToLocal(&holder)) {
    return false;
  }
  return object->SetPrivate(context, AccessorKey(context->GetIsolate()), holder)
      .FromMaybe(false);
}

// static
bool V8AccessorHandler::DefineProperty(v8::Local<v8::Context> context,
                                       int context_id,
                                       v8::Local<v8::Object> object,
                                       const CefString& key,
                                       v8::PropertyAttribute attribute,
                                       bool read_only) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::Local<v8::Value> holder;
  // A private that was never set reads as undefined, not as a failure, so it is the function test
  // that turns away an object without an accessor.
  if (!object->GetPrivate(context, AccessorKey(isolate)).ToLocal(&holder) ||
      !holder->IsFunction()) {
    return false;
  }
  CefRefPtr<CefV8Handler> handler =
      V8FunctionBinding::GetHandler(context, holder.As<v8::Function>());
  if (!handler) {
    return false;
  }
  // The property's own function carries its name to the accessor.
  v8::Local<v8::Function> function;
  if (!V8FunctionBinding::Create(context, context_id, key, handler)
           .ToLocal(&function)) {
    return false;
  }
  // With an empty setter, an assignment is ignored in sloppy mode and throws a TypeError in strict
  // mode.
  object->SetAccessorProperty(ToV8String(isolate, key), function,
                              read_only ? v8::Local<v8::Function>() : function,
                              attribute);
  return true;
}

bool V8AccessorHandler::Execute(const CefString& name,
                                CefRefPtr<CefV8Value> object,
                                const CefV8ValueList& arguments,
                                CefRefPtr<CefV8Value>& retval,
                                CefString& exception) {
  // V8 passes a getter no arguments and a setter one: reading o.x arrives here empty, and o.x = 5
  // arrives with 5 in arguments[0].
  if (arguments.empty()) {
    return accessor_->Get(name, object, retval, exception);
  }
  accessor_->Set(name, object, arguments[0], exception);
  return true;
}

}  // namespace velto::renderer
