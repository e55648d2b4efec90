#include "platform/renderer/v8/v8_interface_templates.h"

#include <string>

#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_wrappable.h"
#include "platform/renderer/v8/v8_call_arguments.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/v8/v8_handler_result.h"
#include "platform/renderer/v8/v8_property_interceptors.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_wrappers.h"

namespace velto::renderer {

namespace {

template <typename T>
const T* DataOf(const v8::FunctionCallbackInfo<v8::Value>& info) {
  return static_cast<const T*>(info.Data().As<v8::External>()->Value());
}

v8::Local<v8::External> External(v8::Isolate* isolate, const void* data) {
  return v8::External::New(isolate, const_cast<void*>(data));
}

void ThrowTypeError(v8::Isolate* isolate, const std::string& message) {
  isolate->ThrowException(
      v8::Exception::TypeError(ToV8String(isolate, message)));
}

// The object behind the receiver, which V8 has checked against the
// interface's signature; null (and TypeError thrown) once its context has
// been disposed.
ScriptWrappable* ReceiverOf(const v8::FunctionCallbackInfo<v8::Value>& info) {
  ScriptWrappable* object = V8Wrappers::ObjectOf(info.Holder());
  if (!object) {
    ThrowTypeError(info.GetIsolate(), "Illegal invocation");
  }
  return object;
}

// Runs |native| (given the call's arguments, it returns the result) as a
// handler's call: collected objects released first, |receiver| held for the
// call, and what it returned or threw handed back to script. A constructor
// (|constructed|) that neither made an object nor threw fails with a
// TypeError.
template <typename Native>
void RunNative(const v8::FunctionCallbackInfo<v8::Value>& info,
               ScriptWrappable* receiver,
               Native native,
               const ScriptInterface* constructed = nullptr) {
  V8ScriptEngine* engine = V8ScriptEngine::Get();
  if (!engine) {
    return;
  }
  engine->wrappers().ReleaseCollected();
  v8::Isolate* isolate = info.GetIsolate();
  v8::HandleScope handle_scope(isolate);
  // A native may end the document, which releases what its wrappers held.
  CefRefPtr<ScriptWrappable> protect(receiver);
  V8CallArguments values(info, isolate->GetCurrentContext());
  if (!values.ok()) {
    return;
  }
  ScriptEngine::HandlerCall call(engine, info.IsConstructCall());
  CefRefPtr<CefV8Value> result = native(values.arguments());
  if (constructed && !result && !call.HasThrown()) {
    engine->Throw(engine->CreateError(
        ScriptErrorType::kTypeError,
        std::string("Failed to construct '") + constructed->name + "'",
        CefString()));
  }
  v8::Local<v8::Value> value = HandlerResultToScript(
      isolate, &call, /*handled=*/true, CefString(), result);
  if (!value.IsEmpty()) {
    info.GetReturnValue().Set(value);
  }
}

}  // namespace

V8InterfaceTemplates::V8InterfaceTemplates(v8::Isolate* isolate)
    : isolate_(isolate) {}

void V8InterfaceTemplates::SetExposed(
    std::span<const ScriptInterface* const> interfaces) {
  exposed_.clear();
  for (const ScriptInterface* interface : interfaces) {
    if (interface->exposed) {
      exposed_[interface->name] = interface;
    }
  }
}

bool V8InterfaceTemplates::InstallOnGlobal(v8::Local<v8::Context> context) {
  if (exposed_.empty()) {
    return true;
  }
  // A template for the global would cost every context; one object with
  // an interceptor, put between the global and Object.prototype, costs
  // next to nothing, and V8 asks it only for names script cannot find.
  if (exposed_holder_.IsEmpty()) {
    v8::Local<v8::ObjectTemplate> holder = v8::ObjectTemplate::New(isolate_);
    holder->SetHandler(v8::NamedPropertyHandlerConfiguration(
        &V8InterfaceTemplates::GetExposedInterface, nullptr, nullptr, nullptr,
        nullptr, v8::Local<v8::Value>(),
        static_cast<v8::PropertyHandlerFlags>(
            static_cast<int>(v8::PropertyHandlerFlags::kNonMasking) |
            static_cast<int>(
                v8::PropertyHandlerFlags::kOnlyInterceptStrings))));
    exposed_holder_.Reset(isolate_, holder);
  }
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> holder;
  // The proxy's prototype is the global object itself.
  v8::Local<v8::Value> global = context->Global()->GetPrototype();
  if (!exposed_holder_.Get(isolate_)->NewInstance(context).ToLocal(&holder) ||
      !global->IsObject()) {
    return false;
  }
  v8::Local<v8::Object> global_object = global.As<v8::Object>();
  return holder->SetPrototype(context, global_object->GetPrototype())
             .FromMaybe(false) &&
         global_object->SetPrototype(context, holder).FromMaybe(false);
}

v8::Local<v8::FunctionTemplate> V8InterfaceTemplates::Find(
    const ScriptInterface& interface) {
  auto it = templates_.find(&interface);
  if (it == templates_.end()) {
    return {};
  }
  return it->second.Get(isolate_);
}

v8::Local<v8::FunctionTemplate> V8InterfaceTemplates::Get(
    const ScriptInterface& interface) {
  v8::Local<v8::FunctionTemplate> found = Find(interface);
  return found.IsEmpty() ? Build(interface) : found;
}

v8::Local<v8::FunctionTemplate> V8InterfaceTemplates::Build(
    const ScriptInterface& interface) {
  v8::Isolate* isolate = isolate_;
  v8::Local<v8::FunctionTemplate> parent;
  if (interface.parent) {
    parent = Get(*interface.parent);
  }
  v8::Local<v8::FunctionTemplate> templ = v8::FunctionTemplate::New(
      isolate, &V8InterfaceTemplates::Construct, External(isolate, &interface),
      v8::Local<v8::Signature>(), interface.constructor_length);
  templ->SetClassName(ToV8String(isolate, interface.name));
  templ->ReadOnlyPrototype();
  if (!parent.IsEmpty()) {
    templ->Inherit(parent);
  }
  // Members check their receiver against the interface: anything else is
  // V8's TypeError "Illegal invocation".
  v8::Local<v8::Signature> signature = v8::Signature::New(isolate, templ);
  v8::Local<v8::ObjectTemplate> prototype = templ->PrototypeTemplate();
  auto function = [&](v8::FunctionCallback callback, const void* data,
                      v8::Local<v8::Signature> receiver, int length,
                      const std::string& name) {
    v8::Local<v8::FunctionTemplate> member = v8::FunctionTemplate::New(
        isolate, callback, External(isolate, data), receiver, length,
        v8::ConstructorBehavior::kThrow);
    member->SetClassName(ToV8String(isolate, name));
    return member;
  };
  for (const ScriptOperation& operation : interface.operations) {
    prototype->Set(ToV8String(isolate, operation.name).As<v8::Name>(),
                   function(&V8InterfaceTemplates::CallOperation, &operation,
                            signature, operation.length, operation.name));
  }
  for (const ScriptOperation& operation : interface.static_operations) {
    templ->Set(
        ToV8String(isolate, operation.name).As<v8::Name>(),
        function(&V8InterfaceTemplates::CallStaticOperation, &operation,
                 v8::Local<v8::Signature>(), operation.length, operation.name));
  }
  for (const ScriptAttribute& attribute : interface.attributes) {
    const std::string name(attribute.name);
    v8::Local<v8::FunctionTemplate> setter;
    if (attribute.setter) {
      setter = function(&V8InterfaceTemplates::SetAttribute, &attribute,
                        signature, 1, "set " + name);
    }
    prototype->SetAccessorProperty(
        ToV8String(isolate, name).As<v8::Name>(),
        function(&V8InterfaceTemplates::GetAttribute, &attribute, signature, 0,
                 "get " + name),
        setter);
  }
  const auto constant_attributes =
      static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontDelete);
  for (const ScriptConstant& constant : interface.constants) {
    v8::Local<v8::Name> name = ToV8String(isolate, constant.name);
    templ->Set(name, v8::Number::New(isolate, constant.value),
               constant_attributes);
    prototype->Set(name, v8::Number::New(isolate, constant.value),
                   constant_attributes);
  }
  prototype->Set(
      v8::Symbol::GetToStringTag(isolate), ToV8String(isolate, interface.name),
      static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontEnum));
  if (interface.iterable) {
    // The context's own Array.prototype functions, as WebIDL has them.
    prototype->SetIntrinsicDataProperty(v8::Symbol::GetIterator(isolate),
                                        v8::kArrayProto_values, v8::DontEnum);
    prototype->SetIntrinsicDataProperty(ToV8String(isolate, "entries"),
                                        v8::kArrayProto_entries);
    prototype->SetIntrinsicDataProperty(ToV8String(isolate, "keys"),
                                        v8::kArrayProto_keys);
    prototype->SetIntrinsicDataProperty(ToV8String(isolate, "values"),
                                        v8::kArrayProto_values);
    prototype->SetIntrinsicDataProperty(ToV8String(isolate, "forEach"),
                                        v8::kArrayProto_forEach);
  }
  v8::Local<v8::ObjectTemplate> instance = templ->InstanceTemplate();
  instance->SetInternalFieldCount(V8Wrappers::kFieldCount);
  InstallPropertyInterceptors(isolate, instance, interface);
  templates_[&interface].Reset(isolate, templ);
  return templ;
}

v8::MaybeLocal<v8::Function> V8InterfaceTemplates::InterfaceObject(
    v8::Local<v8::Context> context,
    const ScriptInterface& interface) {
  v8::Local<v8::Function> function;
  if (!Get(interface)->GetFunction(context).ToLocal(&function)) {
    return {};
  }
  CefRefPtr<V8ContextImpl> owner = V8ContextImpl::FromV8(context);
  if (!owner || owner->interfaces_set_up().contains(&interface)) {
    return function;
  }
  // What a template cannot say is set up the first time a context makes
  // the interface: an interface object's prototype is its parent's, and a
  // chain may end at a built-in.
  v8::Context::Scope context_scope(context);
  if (interface.parent) {
    v8::Local<v8::Function> parent;
    if (!InterfaceObject(context, *interface.parent).ToLocal(&parent) ||
        !function->SetPrototype(context, parent).FromMaybe(false)) {
      return {};
    }
  } else if (interface.error_prototype) {
    v8::Local<v8::Value> prototype;
    if (!function->Get(context, ToV8String(isolate_, "prototype"))
             .ToLocal(&prototype) ||
        !prototype->IsObject()) {
      return {};
    }
    // An error made here has the context's own Error.prototype, whatever
    // the page did to the global Error.
    v8::Local<v8::Object> error;
    if (!v8::Exception::Error(v8::String::Empty(isolate_))
             ->ToObject(context)
             .ToLocal(&error) ||
        !prototype.As<v8::Object>()
             ->SetPrototype(context, error->GetPrototype())
             .FromMaybe(false)) {
      return {};
    }
  }
  owner->interfaces_set_up().insert(&interface);
  return function;
}

v8::MaybeLocal<v8::Object> V8InterfaceTemplates::NewInstance(
    v8::Local<v8::Context> context,
    const ScriptInterface& interface) {
  if (InterfaceObject(context, interface).IsEmpty()) {
    return {};
  }
  return Get(interface)->InstanceTemplate()->NewInstance(context);
}

// static
void V8InterfaceTemplates::Construct(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* interface = DataOf<ScriptInterface>(info);
  v8::Isolate* isolate = info.GetIsolate();
  if (!interface->constructor) {
    ThrowTypeError(isolate, "Illegal constructor");
    return;
  }
  if (!info.IsConstructCall()) {
    ThrowTypeError(isolate,
                   std::string("Failed to construct '") + interface->name +
                       "': Please use the 'new' operator, this DOM object "
                       "constructor cannot be called as a function.");
    return;
  }
  RunNative(
      info, nullptr,
      [interface](const CefV8ValueList& arguments) {
        CefRefPtr<ScriptWrappable> object = interface->constructor(arguments);
        return object ? ScriptEngine::Current()->Wrap(object.get(), *interface)
                      : nullptr;
      },
      interface);
}

// static
void V8InterfaceTemplates::CallOperation(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* operation = DataOf<ScriptOperation>(info);
  ScriptWrappable* receiver = ReceiverOf(info);
  if (!receiver) {
    return;
  }
  RunNative(info, receiver,
            [operation, receiver](const CefV8ValueList& arguments) {
              return operation->function(receiver, arguments);
            });
}

// static
void V8InterfaceTemplates::CallStaticOperation(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* operation = DataOf<ScriptOperation>(info);
  RunNative(info, nullptr, [operation](const CefV8ValueList& arguments) {
    return operation->function(nullptr, arguments);
  });
}

// static
void V8InterfaceTemplates::GetAttribute(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* attribute = DataOf<ScriptAttribute>(info);
  ScriptWrappable* receiver = ReceiverOf(info);
  if (!receiver) {
    return;
  }
  RunNative(info, receiver,
            [attribute, receiver](const CefV8ValueList& /*arguments*/) {
              return attribute->getter(receiver);
            });
}

// static
void V8InterfaceTemplates::SetAttribute(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* attribute = DataOf<ScriptAttribute>(info);
  ScriptWrappable* receiver = ReceiverOf(info);
  if (!receiver) {
    return;
  }
  RunNative(info, receiver,
            [attribute, receiver](const CefV8ValueList& arguments) {
              attribute->setter(receiver, arguments.empty()
                                              ? CefV8Value::CreateUndefined()
                                              : arguments[0]);
              return CefRefPtr<CefV8Value>();
            });
}

// static
void V8InterfaceTemplates::GetExposedInterface(
    v8::Local<v8::Name> name,
    const v8::PropertyCallbackInfo<v8::Value>& info) {
  V8ScriptEngine* engine = V8ScriptEngine::Get();
  v8::Local<v8::Context> context;
  if (!engine || !info.Holder()->GetCreationContext().ToLocal(&context)) {
    return;
  }
  V8InterfaceTemplates& templates = engine->templates();
  v8::Isolate* isolate = info.GetIsolate();
  // Asked of every name the global lacks, a page's own globals and the
  // functions a client defines as it makes them included: interface names
  // begin with a capital, so the rest is turned away without a copy.
  uint16_t first = 0;
  v8::Local<v8::String> text = name.As<v8::String>();
  if (text->Length() == 0 ||
      text->Write(isolate, &first, 0, 1, v8::String::NO_NULL_TERMINATION) !=
          1 ||
      first < 'A' || first > 'Z') {
    return;
  }
  auto it = templates.exposed_.find(*v8::String::Utf8Value(isolate, name));
  CefRefPtr<V8ContextImpl> owner = V8ContextImpl::FromV8(context);
  // Once made here, the global's own property is the interface object,
  // or what the page did with it (deleted it, say).
  if (it == templates.exposed_.end() || !owner ||
      !owner->interfaces_on_global().insert(it->second).second) {
    return;
  }
  // As WebIDL has interface objects on the global: writable, configurable,
  // not enumerable.
  v8::Local<v8::Function> function;
  if (!templates.InterfaceObject(context, *it->second).ToLocal(&function) ||
      !context->Global()
           ->DefineOwnProperty(context, name, function, v8::DontEnum)
           .FromMaybe(false)) {
    return;
  }
  info.GetReturnValue().Set(function);
}

}  // namespace velto::renderer
