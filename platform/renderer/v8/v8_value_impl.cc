/*
 * Gives native code access to V8 values through reference-counted wrappers that check, when used,
 * whether their value can still be reached. A wrapper holds either the local handles of a running
 * call or global handles of its own, and Handle() and ContextHandle() hide which. Simple reads go
 * through ReadValue() and property work through WithObject(), which check validity and open a
 * handle scope before running a lambda. V8 values that come back are wrapped again with the
 * context they were reached in. Live wrappers form one list, so InvalidateAll() can empty them
 * before the isolate goes away.
 */
#include "platform/renderer/v8/v8_value_impl.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/renderer/v8/v8_accessor_handler.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/v8/v8_exception_impl.h"
#include "platform/renderer/v8/v8_function_binding.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

namespace {

// The first of the live values, linked through their own members: a wrapper
// is made for every argument of every call, so joining the list must not
// allocate. A plain pointer, so values released during static destruction
// still find it.
V8ValueImpl* g_first_live = nullptr;

// Null when no engine exists. Make() then returns null, and IsValid() is false for every wrapper.
v8::Isolate* CurrentIsolate() {
  V8ScriptEngine* engine = V8ScriptEngine::Get();
  return engine ? engine->isolate() : nullptr;
}

// Translates flag by flag, so bits other than these three are dropped. READONLY together with
// DONTDELETE becomes v8::ReadOnly | v8::DontDelete.
v8::PropertyAttribute ToV8Attribute(cef_v8_propertyattribute_t attribute) {
  int result = v8::None;
  if (attribute & V8_PROPERTY_ATTRIBUTE_READONLY) {
    result |= v8::ReadOnly;
  }
  if (attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM) {
    result |= v8::DontEnum;
  }
  if (attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE) {
    result |= v8::DontDelete;
  }
  return static_cast<v8::PropertyAttribute>(result);
}

// A property key as V8 takes it: an index stays a number, for V8's index
// overloads.
v8::Local<v8::String> ToV8Key(v8::Isolate* isolate, const CefString& key) {
  return ToV8String(isolate, key);
}

// Takes an isolate it does not need so that the property templates can call ToV8Key() the same way
// for both key types.
uint32_t ToV8Key(v8::Isolate* /*isolate*/, uint32_t index) {
  return index;
}

// ECMAScript ToInt32 for a number that is not already an int32.
int32_t DoubleToInt32(double value) {
  // NaN and the infinities become 0, as in script. They have to leave here, because the casts
  // below are undefined for them.
  if (!std::isfinite(value)) {
    return 0;
  }
  // Drops the fraction, then wraps modulo 2^32. fmod() keeps the sign of its input, so a negative
  // remainder is moved up into range: -1.5 becomes -1, then 4294967295, and ends as -1.
  double wrapped = std::fmod(std::trunc(value), 4294967296.0);
  if (wrapped < 0) {
    wrapped += 4294967296.0;
  }
  // The step through uint32_t matters: the value can reach 4294967295, and casting a double above
  // 2147483647 straight to int32_t is undefined. 3000000000 comes out as -1294967296.
  return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

// The current context when it is one of ours and still valid.
v8::Local<v8::Context> CurrentV8Context(v8::Isolate* isolate) {
  // GetCurrentContext() has something to return only while a context is entered. Callers test the
  // result for empty.
  if (!isolate || !isolate->InContext()) {
    return {};
  }
  return isolate->GetCurrentContext();
}

}  // namespace

// |value| must not be empty, since the initializers already call into it; Make() checks this.
// |is_object_| reads |is_string_|, so the two members must stay declared in that order.
V8ValueImpl::V8ValueImpl(v8::Isolate* isolate,
                         v8::Local<v8::Value> value,
                         v8::Local<v8::Context> context,
                         bool user_created,
                         bool in_call)
    : isolate_(isolate),
      user_created_(user_created),
      is_string_(value->IsString()),
      is_object_(!is_string_ && value->IsObject()) {
  // Only objects are tied to a context; primitives stay usable anywhere.
  const bool with_context = is_object_ && !context.IsEmpty();
  // Exactly one set of handles is filled. in_call() tells them apart by |call_value_| alone, so no
  // separate flag is kept.
  if (in_call) {
    call_value_ = value;
    if (with_context) {
      call_context_ = context;
    }
  } else {
    value_.Reset(isolate, value);
    if (with_context) {
      context_.Reset(isolate, context);
    }
  }
  // Joins at the front of the list. |previous_live_| stays null, which is how the destructor
  // recognizes the first entry.
  next_live_ = g_first_live;
  if (next_live_) {
    next_live_->previous_live_ = this;
  }
  g_first_live = this;
}

// Unlinks in constant time from the wrapper's own two pointers. It touches no isolate, so it also
// works after InvalidateAll().
V8ValueImpl::~V8ValueImpl() {
  if (previous_live_) {
    previous_live_->next_live_ = next_live_;
  } else {
    g_first_live = next_live_;
  }
  if (next_live_) {
    next_live_->previous_live_ = previous_live_;
  }
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::Make(v8::Isolate* isolate,
                                         v8::Local<v8::Value> value,
                                         v8::Local<v8::Context> context,
                                         bool user_created,
                                         bool in_call) {
  if (!isolate || value.IsEmpty()) {
    return nullptr;
  }
  return CefRefPtr<V8ValueImpl>(
      new V8ValueImpl(isolate, value, context, user_created, in_call));
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::Wrap(v8::Local<v8::Value> value,
                                         v8::Local<v8::Context> context) {
  return Make(CurrentIsolate(), value, context, /*user_created=*/false,
              /*in_call=*/false);
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::WrapForCall(
    v8::Local<v8::Value> value,
    v8::Local<v8::Context> context) {
  return Make(CurrentIsolate(), value, context, /*user_created=*/false,
              /*in_call=*/true);
}

// Does nothing for a wrapper that is not in a call, so a second EndCall() is harmless.
void V8ValueImpl::EndCall() {
  if (!in_call()) {
    return;
  }
  // With a single reference left nobody else kept the wrapper, and the cost of global handles is
  // saved. Such a wrapper has no value after this and is only fit to be released.
  if (!HasOneRef() && isolate_) {
    value_.Reset(isolate_, call_value_);
    if (!call_context_.IsEmpty()) {
      context_.Reset(isolate_, call_context_);
    }
  }
  // This must come after the copies above. Once |call_value_| is empty, in_call() is false and
  // Handle() reads the global handles instead.
  call_value_.Clear();
  call_context_.Clear();
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::CreateUserValue(
    v8::Isolate* isolate,
    v8::Local<v8::Value> value,
    v8::Local<v8::Context> context) {
  return Make(isolate, value, context, /*user_created=*/true,
              /*in_call=*/false);
}

// static
V8ValueImpl* V8ValueImpl::From(const CefRefPtr<CefV8Value>& value) {
  // A null |value| gives null too, so callers need one check for both a missing value and a
  // foreign implementation.
  return dynamic_cast<V8ValueImpl*>(value.get());
}

// static
void V8ValueImpl::InvalidateAll() {
  // The wrappers themselves are not deleted, as others may still hold references; they stay linked
  // until their destructors run. Their global handles must be reset while the isolate still
  // exists.
  for (V8ValueImpl* value = g_first_live; value; value = value->next_live_) {
    value->value_.Reset();
    value->context_.Reset();
    value->call_value_.Clear();
    value->call_context_.Clear();
    // A null isolate makes IsValid() false for good, even if another engine starts later.
    value->isolate_ = nullptr;
  }
}

// The checked way to the handle, for use on a wrapper whose validity is not yet known. Handle()
// skips that check.
v8::Local<v8::Value> V8ValueImpl::GetV8Value() {
  if (!IsValid()) {
    return {};
  }
  return Handle();
}

// Needs an open HandleScope and a wrapper already found valid. Outside a call, each use makes a
// new local handle from the global one.
v8::Local<v8::Value> V8ValueImpl::Handle() {
  return in_call() ? call_value_ : value_.Get(isolate_);
}

v8::Local<v8::Context> V8ValueImpl::ContextHandle() {
  return in_call() ? call_context_ : context_.Get(isolate_);
}

// Looks at the handles without creating a local one, so IsValid() can call it before it opens a
// scope.
bool V8ValueImpl::HasContext() const {
  return in_call() ? !call_context_.IsEmpty() : !context_.IsEmpty();
}

// An object's own context wins over the entered one, so its properties are reached in the same
// context whoever is calling.
v8::Local<v8::Context> V8ValueImpl::GetAccessContext() {
  if (HasContext()) {
    return ContextHandle();
  }
  return CurrentV8Context(isolate_);
}

// Needs a HandleScope in the caller, because both results are local handles. On false, |object|
// has not been written.
bool V8ValueImpl::GetObject(v8::Local<v8::Context>* context,
                            v8::Local<v8::Object>* object) {
  v8::Local<v8::Value> value = GetV8Value();
  if (value.IsEmpty() || !value->IsObject()) {
    return false;
  }
  *context = GetAccessContext();
  if (context->IsEmpty()) {
    return false;
  }
  *object = value.As<v8::Object>();
  return true;
}

// The tests run from cheap to costly: a value without a context is answered before any handle
// scope is opened. The comparison with the running engine's isolate also rejects values left from
// an engine that is gone.
bool V8ValueImpl::IsValid() {
  if (!isolate_ || CurrentIsolate() != isolate_) {
    return false;
  }
  if (!HasContext()) {
    return true;
  }
  // An object dies with the document whose context it came from.
  v8::HandleScope handle_scope(isolate_);
  // The context handle can outlive the document, so holding it proves nothing. What counts is
  // whether a V8ContextImpl is still found for it.
  return V8ContextImpl::FromV8(ContextHandle()) != nullptr;
}

// Runs |read| on the value under a HandleScope; |fallback| when invalid.
template <typename T, typename Reader>
T V8ValueImpl::ReadValue(T fallback, Reader read) {
  if (!IsValid()) {
    return fallback;
  }
  // The scope closes on return, so |read| must give back a plain value or a CefString, never a
  // local handle.
  v8::HandleScope handle_scope(isolate_);
  return read(Handle());
}

// The preamble of every object operation: a valid object with a context
// to reach it in, a handle scope, and a TryCatch so that a getter or proxy
// of the page that throws only makes the operation fail. |fallback| when
// any is missing.
template <typename T, typename Body>
T V8ValueImpl::WithObject(T fallback, Body body) {
  // The cached type flag comes first, so strings and other primitives fail without touching V8.
  if (!is_object_ || !IsValid()) {
    return fallback;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context;
  v8::Local<v8::Object> object;
  if (!GetObject(&context, &object)) {
    return fallback;
  }
  // An exception caught here is dropped when the operation ends. It is not stored in |exception_|,
  // which holds only what a function call threw, so HasException() does not report a failing
  // getter.
  v8::TryCatch try_catch(isolate_);
  return body(context, object);
}

bool V8ValueImpl::IsUndefined() {
  return ReadValue(false,
                   [](v8::Local<v8::Value> v) { return v->IsUndefined(); });
}

bool V8ValueImpl::IsNull() {
  return ReadValue(false, [](v8::Local<v8::Value> v) { return v->IsNull(); });
}

bool V8ValueImpl::IsBool() {
  return ReadValue(false,
                   [](v8::Local<v8::Value> v) { return v->IsBoolean(); });
}

// The number tests overlap, as they ask about the value and not its storage. 5 passes IsInt(),
// IsUInt() and IsDouble(); 3000000000 fails IsInt(); -1 fails IsUInt(); 1.5 passes IsDouble()
// alone.
bool V8ValueImpl::IsInt() {
  return ReadValue(false, [](v8::Local<v8::Value> v) { return v->IsInt32(); });
}

bool V8ValueImpl::IsUInt() {
  return ReadValue(false, [](v8::Local<v8::Value> v) { return v->IsUint32(); });
}

bool V8ValueImpl::IsDouble() {
  return ReadValue(false, [](v8::Local<v8::Value> v) { return v->IsNumber(); });
}

bool V8ValueImpl::IsDate() {
  return is_object_ &&
         ReadValue(false, [](v8::Local<v8::Value> v) { return v->IsDate(); });
}

// A string has no context to look up, so neither the cached flag nor IsValid() needs a handle
// scope here.
bool V8ValueImpl::IsString() {
  return is_string_ && IsValid();
}

bool V8ValueImpl::IsObject() {
  return is_object_ && IsValid();
}

bool V8ValueImpl::IsArray() {
  return is_object_ &&
         ReadValue(false, [](v8::Local<v8::Value> v) { return v->IsArray(); });
}

bool V8ValueImpl::IsFunction() {
  return is_object_ && ReadValue(false, [](v8::Local<v8::Value> v) {
           return v->IsFunction();
         });
}

// Compares like === in script: two wrappers of equal strings are the same, while NaN is not the
// same as itself. |other| is checked up front because its Handle() is used unchecked inside the
// lambda.
bool V8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  V8ValueImpl* other = From(that);
  if (!other || !other->IsValid() || other->isolate_ != isolate_) {
    return false;
  }
  return ReadValue(false, [other](v8::Local<v8::Value> v) {
    return v->StrictEquals(other->Handle());
  });
}

// Does not convert: the number 1 gives false, as does every value that is not a boolean.
bool V8ValueImpl::GetBoolValue() {
  return ReadValue(false, [](v8::Local<v8::Value> v) {
    return v->IsBoolean() && v.As<v8::Boolean>()->Value();
  });
}

// Numbers outside the int32 range wrap instead of being clamped, and fractions are cut: 3.7 gives
// 3 and 4294967301 gives 5. Strings are not parsed; they give 0.
int32_t V8ValueImpl::GetIntValue() {
  return ReadValue(0, [](v8::Local<v8::Value> v) -> int32_t {
    if (v->IsInt32()) {
      return v.As<v8::Int32>()->Value();
    }
    return v->IsNumber() ? DoubleToInt32(v.As<v8::Number>()->Value()) : 0;
  });
}

// Wraps through the signed conversion and reads the same bits as unsigned, so -1 gives 4294967295.
uint32_t V8ValueImpl::GetUIntValue() {
  return ReadValue(0u, [](v8::Local<v8::Value> v) -> uint32_t {
    if (v->IsUint32()) {
      return v.As<v8::Uint32>()->Value();
    }
    return v->IsNumber() ? static_cast<uint32_t>(
                               DoubleToInt32(v.As<v8::Number>()->Value()))
                         : 0u;
  });
}

double V8ValueImpl::GetDoubleValue() {
  return ReadValue(0.0, [](v8::Local<v8::Value> v) {
    return v->IsNumber() ? v.As<v8::Number>()->Value() : 0.0;
  });
}

// Does not convert either: a wrapped number gives an empty string, not its digits.
CefString V8ValueImpl::GetStringValue() {
  if (!is_string_ || !IsValid()) {
    return CefString();
  }
  v8::HandleScope handle_scope(isolate_);
  return FromV8String(isolate_, Handle());
}

// Drops this wrapper's reference only; a caller that already took the exception from
// GetException() keeps it.
bool V8ValueImpl::ClearException() {
  exception_ = nullptr;
  return true;
}

bool V8ValueImpl::SetRethrowExceptions(bool rethrow) {
  rethrow_exceptions_ = rethrow;
  return true;
}

// Looks along the prototype chain, like script's "in" operator, so inherited properties count.
template <typename Key>
bool V8ValueImpl::HasProperty(const Key& key) {
  return WithObject(
      false, [&](v8::Local<v8::Context> context, v8::Local<v8::Object> object) {
        return object->Has(context, ToV8Key(isolate_, key)).FromMaybe(false);
      });
}

template <typename Key>
bool V8ValueImpl::DeleteProperty(const Key& key) {
  return WithObject(
      false, [&](v8::Local<v8::Context> context, v8::Local<v8::Object> object) {
        return object->Delete(context, ToV8Key(isolate_, key)).FromMaybe(false);
      });
}

// A missing property is not a failure: it gives a wrapper whose IsUndefined() is true. Null means
// that the object could not be reached or that reading threw.
template <typename Key>
CefRefPtr<CefV8Value> V8ValueImpl::GetProperty(const Key& key) {
  return WithObject(
      CefRefPtr<CefV8Value>(),
      [&](v8::Local<v8::Context> context,
          v8::Local<v8::Object> object) -> CefRefPtr<CefV8Value> {
        v8::Local<v8::Value> result;
        if (!object->Get(context, ToV8Key(isolate_, key)).ToLocal(&result)) {
          return nullptr;
        }
        return Wrap(result, context);
      });
}

template <typename Key>
bool V8ValueImpl::SetProperty(const Key& key,
                              const CefRefPtr<CefV8Value>& value,
                              PropertyAttribute attribute) {
  // A null |value| is refused here. To store undefined or null, the caller passes a wrapper of it.
  V8ValueImpl* new_value = From(value);
  if (!new_value) {
    return false;
  }
  return WithObject(
      false, [&](v8::Local<v8::Context> context, v8::Local<v8::Object> object) {
        // The new value is checked apart from the object, since its own context may be gone while
        // the object's is still valid.
        v8::Local<v8::Value> v8_value = new_value->GetV8Value();
        if (v8_value.IsEmpty()) {
          return false;
        }
        // An index is assigned as script's object[index] = value would be; a
        // name is defined as an own property with |attribute|.
        if constexpr (std::is_same_v<Key, uint32_t>) {
          // This path may run a setter and has no use for |attribute|. The branch is chosen at
          // compile time because DefineOwnProperty() takes a name, not a number.
          return object->Set(context, key, v8_value).FromMaybe(false);
        } else {
          // Defining bypasses setters, inherited ones included. It gives false when the object
          // refuses, for example for a new name on a frozen object.
          return object
              ->DefineOwnProperty(context, ToV8Key(isolate_, key), v8_value,
                                  ToV8Attribute(attribute))
              .FromMaybe(false);
        }
      });
}

bool V8ValueImpl::HasValue(const CefString& key) {
  return HasProperty(key);
}

// A negative index names no element, so V8 is not asked.
bool V8ValueImpl::HasValue(int index) {
  return index >= 0 && HasProperty(static_cast<uint32_t>(index));
}

bool V8ValueImpl::DeleteValue(const CefString& key) {
  return DeleteProperty(key);
}

// Without the sign check, -1 would be cast to 4294967295 and V8 would be asked to delete a
// property of that name.
bool V8ValueImpl::DeleteValue(int index) {
  return index >= 0 && DeleteProperty(static_cast<uint32_t>(index));
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
  return GetProperty(key);
}

// A negative index gives null, while an unused index from 0 up gives a wrapper of undefined.
CefRefPtr<CefV8Value> V8ValueImpl::GetValue(int index) {
  if (index < 0) {
    return nullptr;
  }
  return GetProperty(static_cast<uint32_t>(index));
}

bool V8ValueImpl::SetValue(const CefString& key,
                           CefRefPtr<CefV8Value> value,
                           PropertyAttribute attribute) {
  return SetProperty(key, value, attribute);
}

bool V8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  return index >= 0 && SetProperty(static_cast<uint32_t>(index), value,
                                   V8_PROPERTY_ATTRIBUTE_NONE);
}

bool V8ValueImpl::SetValue(const CefString& key,
                           AccessControl settings,
                           PropertyAttribute attribute) {
  // The access control settings guard other origins' script, which
  // never reaches these objects.
  return WithObject(
      false, [&](v8::Local<v8::Context> context, v8::Local<v8::Object> object) {
        // The lookup can come back empty when the object had no context of its own and the entered
        // one has no V8ContextImpl; the id is then 0.
        CefRefPtr<V8ContextImpl> owner = V8ContextImpl::FromV8(context);
        // The read-only bit travels apart from the others. READONLY with DONTENUM arrives as
        // v8::DontEnum and a final argument of true.
        return V8AccessorHandler::DefineProperty(
            context, owner ? owner->id() : 0, object, key,
            ToV8Attribute(static_cast<PropertyAttribute>(
                attribute & ~V8_PROPERTY_ATTRIBUTE_READONLY)),
            (attribute & V8_PROPERTY_ATTRIBUTE_READONLY) != 0);
      });
}

namespace {

// ForApi() returns the same private symbol for the same name throughout the isolate, so a value
// stored through one wrapper is found through another wrapper of the same object. The prefix keeps
// these names apart from other ForApi() users: "a" is stored under "velto.hidden.a".
v8::Local<v8::Private> PrivateKey(v8::Isolate* isolate, const CefString& key) {
  return v8::Private::ForApi(
      isolate, ToV8String(isolate, u"velto.hidden." + key.ToString16()));
}

}  // namespace

bool V8ValueImpl::SetPrivate(const CefString& key,
                             const CefRefPtr<CefV8Value>& value) {
  V8ValueImpl* new_value = From(value);
  if (!new_value) {
    return false;
  }
  return WithObject(
      false, [&](v8::Local<v8::Context> context, v8::Local<v8::Object> object) {
        v8::Local<v8::Value> v8_value = new_value->GetV8Value();
        return !v8_value.IsEmpty() &&
               object->SetPrivate(context, PrivateKey(isolate_, key), v8_value)
                   .FromMaybe(false);
      });
}

CefRefPtr<CefV8Value> V8ValueImpl::GetPrivate(const CefString& key) {
  return WithObject(
      CefRefPtr<CefV8Value>(),
      [&](v8::Local<v8::Context> context,
          v8::Local<v8::Object> object) -> CefRefPtr<CefV8Value> {
        v8::Local<v8::Private> private_key = PrivateKey(isolate_, key);
        v8::Local<v8::Value> result;
        // Reading a private key that was never set gives undefined. Asking first lets null mean
        // "never set" and keeps it distinct from a stored undefined.
        if (!object->HasPrivate(context, private_key).FromMaybe(false) ||
            !object->GetPrivate(context, private_key).ToLocal(&result)) {
          return nullptr;
        }
        return Wrap(result, context);
      });
}

bool V8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  return WithObject(
      false, [&](v8::Local<v8::Context> context, v8::Local<v8::Object> object) {
        v8::Local<v8::Array> names;
        // Lists the object's own enumerable string keys; symbols and inherited names are left out.
        if (!object->GetOwnPropertyNames(context).ToLocal(&names)) {
          return false;
        }
        // Cleared only once the names are at hand, so on failure the caller's vector keeps its
        // contents.
        keys.clear();
        for (uint32_t i = 0; i < names->Length(); ++i) {
          v8::Local<v8::Value> name;
          if (names->Get(context, i).ToLocal(&name)) {
            // Array indexes may arrive as numbers, so the name is converted and not just read as a
            // string: 0 becomes "0".
            keys.push_back(ToCefString(context, name));
          }
        }
        return true;
      });
}

int V8ValueImpl::GetArrayLength() {
  return ReadValue(0, [](v8::Local<v8::Value> v) {
    return v->IsArray() ? static_cast<int>(v.As<v8::Array>()->Length()) : 0;
  });
}

// An unnamed function and a value that is not a function both give an empty string.
CefString V8ValueImpl::GetFunctionName() {
  return ReadValue(CefString(), [this](v8::Local<v8::Value> v) {
    if (!v->IsFunction()) {
      return CefString();
    }
    return FromV8String(isolate_, v.As<v8::Function>()->GetName());
  });
}

// Value and context are both needed, so this opens its own scope instead of using ReadValue(),
// which hands over the value alone.
CefRefPtr<CefV8Handler> V8ValueImpl::GetFunctionHandler() {
  if (!IsValid()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Value> value = Handle();
  v8::Local<v8::Context> context = GetAccessContext();
  if (!value->IsFunction() || context.IsEmpty()) {
    return nullptr;
  }
  return V8FunctionBinding::GetHandler(context, value.As<v8::Function>());
}

// With no context given, the call runs in the function's own context.
CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunction(
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  return ExecuteFunctionWithContext(nullptr, object, arguments);
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context,
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  if (!IsValid()) {
    return nullptr;
  }
  // Declared first and so left last, after the handles, the context scope and the TryCatch below
  // are gone.
  ScriptEngine::ScriptScope script_scope(V8ScriptEngine::Get());
  CefRefPtr<V8ValueImpl> self(this);  // The call may drop our last reference.
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Value> value = Handle();
  if (!value->IsFunction()) {
    return nullptr;
  }
  v8::Local<v8::Context> v8_context;
  if (context) {
    // A context that was given but cannot be used fails the call; it does not fall back to the
    // function's own context.
    auto* context_impl = dynamic_cast<V8ContextImpl*>(context.get());
    if (!context_impl || !context_impl->IsValid()) {
      return nullptr;
    }
    v8_context = context_impl->GetV8Context();
  } else {
    v8_context = GetAccessContext();
  }
  if (v8_context.IsEmpty()) {
    return nullptr;
  }
  // With no |object|, "this" is undefined for a strict function, and V8 substitutes the global
  // object for a sloppy one.
  v8::Local<v8::Value> receiver = v8::Undefined(isolate_);
  if (object) {
    V8ValueImpl* receiver_impl = From(object);
    if (!receiver_impl || !receiver_impl->IsValid()) {
      return nullptr;
    }
    // The receiver may be a primitive; it needs to be valid, not an object.
    receiver = receiver_impl->Handle();
  }
  std::vector<v8::Local<v8::Value>> argv;
  argv.reserve(arguments.size());
  for (const auto& argument : arguments) {
    // One bad argument refuses the whole call. Skipping it would shift the later ones: of (a,
    // null, c), c would arrive as the second parameter.
    V8ValueImpl* argument_impl = From(argument);
    if (!argument_impl || !argument_impl->IsValid()) {
      return nullptr;
    }
    argv.push_back(argument_impl->Handle());
  }

  // Reset only when the call goes ahead. A call refused above returns null and leaves the
  // exception of an earlier call in place.
  exception_ = nullptr;
  v8::Context::Scope context_scope(v8_context);
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Value> result;
  if (value.As<v8::Function>()
          ->Call(v8_context, receiver, static_cast<int>(argv.size()),
                 argv.data())
          .ToLocal(&result)) {
    // The result is tied to the context the call ran in, which differs from the function's own
    // when the caller passed another.
    return Wrap(result, v8_context);
  }
  if (try_catch.HasCaught()) {
    // Stored before the rethrow, so the caller can read it through GetException() whether or not
    // the exception travels on.
    exception_ = V8ExceptionImpl::Create(v8_context, try_catch.Message(),
                                         try_catch.Exception());
    if (rethrow_exceptions_) {
      // Hands the exception to the next TryCatch or to the calling script once |try_catch| closes.
      // Nothing may run script between this and the return.
      try_catch.ReThrow();
    }
  }
  return nullptr;
}

}  // namespace velto::renderer
