#include "platform/renderer/v8/v8_property_interceptors.h"

#include <string>
#include <vector>

#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_wrappable.h"
#include "platform/renderer/v8/v8_handler_result.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_value_impl.h"
#include "platform/renderer/v8/v8_wrappers.h"

namespace velto::renderer {

namespace {

// One interceptor call: the wrapper it is for and the object behind it.
struct Interception {
  v8::Isolate* isolate;
  v8::Local<v8::Context> context;
  v8::Local<v8::Object> holder;
  ScriptWrappable* object;
  const ScriptInterface* interface;
};

// False when there is nothing to intercept for: no engine, or a wrapper
// whose context has been disposed (an ordinary object by then).
template <typename T>
bool Begin(const v8::PropertyCallbackInfo<T>& info, Interception* call) {
  if (!V8ScriptEngine::Get()) {
    return false;
  }
  call->isolate = info.GetIsolate();
  call->context = call->isolate->GetCurrentContext();
  call->holder = info.Holder();
  call->object = V8Wrappers::ObjectOf(call->holder);
  call->interface = static_cast<const ScriptInterface*>(
      info.Data().template As<v8::External>()->Value());
  return call->object != nullptr;
}

// Runs |native| as a handler's call. Its result, or empty: for undefined,
// and when it threw (the exception is then pending), which |threw| tells.
template <typename Native>
v8::Local<v8::Value> RunNative(const Interception& call,
                               bool* threw,
                               Native native) {
  CefRefPtr<ScriptWrappable> protect(call.object);
  ScriptEngine::HandlerCall handler_call(ScriptEngine::Current(), false);
  CefRefPtr<CefV8Value> result = native();
  *threw = handler_call.HasThrown();
  return HandlerResultToScript(call.isolate, &handler_call, /*handled=*/true,
                               CefString(), result);
}

void ThrowReadOnly(const Interception& call, const CefString& name) {
  call.isolate->ThrowException(v8::Exception::TypeError(
      ToV8String(call.isolate, "Cannot assign to read only property '" +
                                   name.ToString() + "' of object")));
}

// A delete that fails: false, and in strict code a TypeError, which V8
// leaves to the interceptor.
void RefuseDelete(const Interception& call,
                  const std::string& name,
                  const v8::PropertyCallbackInfo<v8::Boolean>& info) {
  if (info.ShouldThrowOnError()) {
    call.isolate->ThrowException(v8::Exception::TypeError(ToV8String(
        call.isolate, "Cannot delete property '" + name + "' of object")));
    return;
  }
  info.GetReturnValue().Set(false);
}

// The named properties; |key| is the property's name, |name| its text.

// WebIDL's named property visibility, but for whether |name| is supported:
// an own property always wins, and the prototype chain's members win too
// unless the interface overrides built-ins.
bool Visible(const Interception& call,
             const ScriptNamedProperties& named,
             v8::Local<v8::Name> key) {
  if (call.holder->HasRealNamedProperty(call.context, key).FromMaybe(true)) {
    return false;
  }
  return named.override_builtins ||
         call.holder
             ->GetRealNamedPropertyAttributesInPrototypeChain(call.context, key)
             .IsNothing();
}

// The named property's value when |name| is supported and visible; else
// empty, and |threw| tells whether the getter threw.
v8::Local<v8::Value> NamedValue(const Interception& call,
                                const ScriptNamedProperties& named,
                                v8::Local<v8::Name> key,
                                const CefString& name,
                                bool* threw) {
  *threw = false;
  if (!Visible(call, named, key)) {
    return {};
  }
  return RunNative(call, threw,
                   [&] { return named.getter(call.object, name); });
}

void NamedGet(const Interception& call,
              v8::Local<v8::Name> key,
              const CefString& name,
              v8::ReturnValue<v8::Value> result) {
  bool threw = false;
  v8::Local<v8::Value> value =
      NamedValue(call, *call.interface->EffectiveNamed(), key, name, &threw);
  if (!value.IsEmpty()) {
    result.Set(value);
  }
}

template <typename T>
void NamedSet(const Interception& call,
              v8::Local<v8::Name> key,
              const CefString& name,
              v8::Local<v8::Value> value,
              const v8::PropertyCallbackInfo<T>& info) {
  const ScriptNamedProperties& named = *call.interface->EffectiveNamed();
  bool threw = false;
  if (named.setter) {
    // An assignment of a string key always goes to the setter.
    CefRefPtr<CefV8Value> argument = V8ValueImpl::Wrap(value, call.context);
    RunNative(call, &threw, [&] {
      named.setter(call.object, name, argument);
      return CefRefPtr<CefV8Value>();
    });
    if (!threw) {
      info.GetReturnValue().Set(value);
    }
    return;
  }
  // A read-only named property cannot be assigned, nor hidden by an own
  // property.
  if (NamedValue(call, named, key, name, &threw).IsEmpty()) {
    return;
  }
  if (info.ShouldThrowOnError()) {
    ThrowReadOnly(call, name);
    return;
  }
  info.GetReturnValue().Set(value);
}

void NamedQuery(const Interception& call,
                v8::Local<v8::Name> key,
                const CefString& name,
                v8::ReturnValue<v8::Integer> result) {
  const ScriptNamedProperties& named = *call.interface->EffectiveNamed();
  bool threw = false;
  if (NamedValue(call, named, key, name, &threw).IsEmpty()) {
    return;
  }
  int attributes = v8::None;
  if (named.unenumerable) {
    attributes |= v8::DontEnum;
  }
  if (!named.setter) {
    attributes |= v8::ReadOnly;
  }
  result.Set(attributes);
}

void NamedDelete(const Interception& call,
                 v8::Local<v8::Name> key,
                 const CefString& name,
                 const v8::PropertyCallbackInfo<v8::Boolean>& info) {
  const ScriptNamedProperties& named = *call.interface->EffectiveNamed();
  bool threw = false;
  if (NamedValue(call, named, key, name, &threw).IsEmpty()) {
    return;
  }
  bool deleted = false;
  if (named.deleter) {
    RunNative(call, &threw, [&] {
      deleted = named.deleter(call.object, name);
      return CefRefPtr<CefV8Value>();
    });
  }
  if (threw) {
    return;
  }
  if (!deleted) {
    RefuseDelete(call, name.ToString(), info);
    return;
  }
  info.GetReturnValue().Set(true);
}

void NamedEnumerate(const Interception& call,
                    v8::ReturnValue<v8::Array> result) {
  const ScriptNamedProperties& named = *call.interface->EffectiveNamed();
  CefRefPtr<ScriptWrappable> protect(call.object);
  const std::vector<CefString> names = named.names(call.object);
  std::vector<v8::Local<v8::Value>> keys;
  keys.reserve(names.size());
  for (const CefString& name : names) {
    v8::Local<v8::Name> key = ToV8String(call.isolate, name);
    if (Visible(call, named, key)) {
      keys.push_back(key);
    }
  }
  result.Set(v8::Array::New(call.isolate, keys.data(), keys.size()));
}

// V8 hands every array index to the indexed interceptor: an interface with
// named properties alone takes them there as names.
v8::Local<v8::Name> IndexKey(v8::Isolate* isolate, uint32_t index) {
  return ToV8String(isolate, std::to_string(index));
}

// The interceptors V8 calls.

void GetNamed(v8::Local<v8::Name> key,
              const v8::PropertyCallbackInfo<v8::Value>& info) {
  Interception call;
  if (key->IsString() && Begin(info, &call)) {
    NamedGet(call, key, FromV8String(call.isolate, key), info.GetReturnValue());
  }
}

void SetNamed(v8::Local<v8::Name> key,
              v8::Local<v8::Value> value,
              const v8::PropertyCallbackInfo<v8::Value>& info) {
  Interception call;
  if (key->IsString() && Begin(info, &call)) {
    NamedSet(call, key, FromV8String(call.isolate, key), value, info);
  }
}

void QueryNamed(v8::Local<v8::Name> key,
                const v8::PropertyCallbackInfo<v8::Integer>& info) {
  Interception call;
  if (key->IsString() && Begin(info, &call)) {
    NamedQuery(call, key, FromV8String(call.isolate, key),
               info.GetReturnValue());
  }
}

void DeleteNamed(v8::Local<v8::Name> key,
                 const v8::PropertyCallbackInfo<v8::Boolean>& info) {
  Interception call;
  if (key->IsString() && Begin(info, &call)) {
    NamedDelete(call, key, FromV8String(call.isolate, key), info);
  }
}

void EnumerateNamed(const v8::PropertyCallbackInfo<v8::Array>& info) {
  Interception call;
  if (Begin(info, &call)) {
    NamedEnumerate(call, info.GetReturnValue());
  }
}

void GetNamedIndex(uint32_t index,
                   const v8::PropertyCallbackInfo<v8::Value>& info) {
  Interception call;
  if (Begin(info, &call)) {
    NamedGet(call, IndexKey(call.isolate, index),
             CefString(std::to_string(index)), info.GetReturnValue());
  }
}

void SetNamedIndex(uint32_t index,
                   v8::Local<v8::Value> value,
                   const v8::PropertyCallbackInfo<v8::Value>& info) {
  Interception call;
  if (Begin(info, &call)) {
    NamedSet(call, IndexKey(call.isolate, index),
             CefString(std::to_string(index)), value, info);
  }
}

void QueryNamedIndex(uint32_t index,
                     const v8::PropertyCallbackInfo<v8::Integer>& info) {
  Interception call;
  if (Begin(info, &call)) {
    NamedQuery(call, IndexKey(call.isolate, index),
               CefString(std::to_string(index)), info.GetReturnValue());
  }
}

void DeleteNamedIndex(uint32_t index,
                      const v8::PropertyCallbackInfo<v8::Boolean>& info) {
  Interception call;
  if (Begin(info, &call)) {
    NamedDelete(call, IndexKey(call.isolate, index),
                CefString(std::to_string(index)), info);
  }
}

// The indexed properties.

uint32_t LengthOf(const Interception& call,
                  const ScriptIndexedProperties& indexed) {
  CefRefPtr<ScriptWrappable> protect(call.object);
  return indexed.length(call.object);
}

void GetIndexed(uint32_t index,
                const v8::PropertyCallbackInfo<v8::Value>& info) {
  Interception call;
  if (!Begin(info, &call)) {
    return;
  }
  const ScriptIndexedProperties& indexed = *call.interface->EffectiveIndexed();
  if (index >= LengthOf(call, indexed)) {
    return;  // No such own property: the prototype chain answers.
  }
  bool threw = false;
  v8::Local<v8::Value> value = RunNative(
      call, &threw, [&] { return indexed.getter(call.object, index); });
  if (!value.IsEmpty()) {
    info.GetReturnValue().Set(value);
  }
}

void SetIndexed(uint32_t index,
                v8::Local<v8::Value> value,
                const v8::PropertyCallbackInfo<v8::Value>& info) {
  Interception call;
  if (!Begin(info, &call)) {
    return;
  }
  const ScriptIndexedProperties& indexed = *call.interface->EffectiveIndexed();
  if (!indexed.setter) {
    // No index can be assigned or defined.
    if (info.ShouldThrowOnError()) {
      ThrowReadOnly(call, CefString(std::to_string(index)));
      return;
    }
    info.GetReturnValue().Set(value);
    return;
  }
  CefRefPtr<CefV8Value> argument = V8ValueImpl::Wrap(value, call.context);
  bool threw = false;
  RunNative(call, &threw, [&] {
    indexed.setter(call.object, index, argument);
    return CefRefPtr<CefV8Value>();
  });
  if (!threw) {
    info.GetReturnValue().Set(value);
  }
}

void QueryIndexed(uint32_t index,
                  const v8::PropertyCallbackInfo<v8::Integer>& info) {
  Interception call;
  if (!Begin(info, &call)) {
    return;
  }
  const ScriptIndexedProperties& indexed = *call.interface->EffectiveIndexed();
  if (index < LengthOf(call, indexed)) {
    info.GetReturnValue().Set(indexed.setter ? v8::None : v8::ReadOnly);
  }
}

void DeleteIndexed(uint32_t index,
                   const v8::PropertyCallbackInfo<v8::Boolean>& info) {
  Interception call;
  if (!Begin(info, &call)) {
    return;
  }
  const ScriptIndexedProperties& indexed = *call.interface->EffectiveIndexed();
  if (index < LengthOf(call, indexed)) {
    RefuseDelete(call, std::to_string(index), info);
  }
}

void EnumerateIndexed(const v8::PropertyCallbackInfo<v8::Array>& info) {
  Interception call;
  if (!Begin(info, &call)) {
    return;
  }
  const uint32_t length = LengthOf(call, *call.interface->EffectiveIndexed());
  v8::Local<v8::Array> keys =
      v8::Array::New(call.isolate, static_cast<int>(length));
  for (uint32_t i = 0; i < length; ++i) {
    if (!keys->Set(call.context, i,
                   v8::Integer::NewFromUnsigned(call.isolate, i))
             .FromMaybe(false)) {
      return;
    }
  }
  info.GetReturnValue().Set(keys);
}

}  // namespace

void InstallPropertyInterceptors(v8::Isolate* isolate,
                                 v8::Local<v8::ObjectTemplate> instance,
                                 const ScriptInterface& interface) {
  const ScriptIndexedProperties* indexed = interface.EffectiveIndexed();
  const ScriptNamedProperties* named = interface.EffectiveNamed();
  v8::Local<v8::External> data =
      v8::External::New(isolate, const_cast<ScriptInterface*>(&interface));
  if (indexed) {
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(
        &GetIndexed, &SetIndexed, &QueryIndexed, &DeleteIndexed,
        &EnumerateIndexed, data));
  } else if (named) {
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(
        &GetNamedIndex, &SetNamedIndex, &QueryNamedIndex, &DeleteNamedIndex,
        nullptr, data));
  }
  if (named) {
    // Without override, V8 asks only for names the object and its chain
    // lack; with it, every name comes here first and Visible() decides. A
    // named setter must hear every assignment (WebIDL's [[Set]]: Storage's
    // `localStorage.getItem = 1` sets an item), which a non-masking
    // interceptor is not asked for when the chain has the name, so with a
    // setter every name comes here too, and reads still go to the chain.
    const bool masking = named->override_builtins || named->setter;
    auto flags = static_cast<v8::PropertyHandlerFlags>(
        static_cast<int>(v8::PropertyHandlerFlags::kOnlyInterceptStrings) |
        (masking ? 0
                 : static_cast<int>(v8::PropertyHandlerFlags::kNonMasking)));
    instance->SetHandler(v8::NamedPropertyHandlerConfiguration(
        &GetNamed, &SetNamed, &QueryNamed, &DeleteNamed, &EnumerateNamed, data,
        flags));
  }
}

}  // namespace velto::renderer
