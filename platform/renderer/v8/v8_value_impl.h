// CefV8Value over one V8 value, and the context it belongs to.
#ifndef PLATFORM_RENDERER_V8_V8_VALUE_IMPL_H_
#define PLATFORM_RENDERER_V8_V8_VALUE_IMPL_H_

#include <v8.h>

#include <vector>

#include "include/cef_v8.h"
#include "platform/common/free_list.h"

namespace velto::renderer {

class V8ScriptEngine;

class V8ValueImpl : public CefV8Value {
 public:
  // Wraps |value|; null when it is empty or no engine runs. For an object,
  // |context| is where its properties are read and its calls made, and the
  // wrapper stays valid while that context's V8ContextImpl is not disposed.
  // Primitives ignore |context| and stay valid until the engine stops.
  static CefRefPtr<V8ValueImpl> Wrap(v8::Local<v8::Value> value,
                                     v8::Local<v8::Context> context);
  // Like Wrap(), for a value that a running call was passed: the call's
  // handle scope keeps it, so the wrapper takes no global handles unless it
  // is still held at EndCall().
  static CefRefPtr<V8ValueImpl> WrapForCall(v8::Local<v8::Value> value,
                                            v8::Local<v8::Context> context);
  // Before the call's handle scope closes: a wrapper still held elsewhere
  // takes global handles and lives on as one made by Wrap().
  void EndCall();
  // The V8ValueImpl behind |value|, or null for other implementations.
  static V8ValueImpl* From(const CefRefPtr<CefV8Value>& value);

  // A value made by CefV8Value::Create*(): IsUserCreated() is true.
  static CefRefPtr<V8ValueImpl> CreateUserValue(v8::Isolate* isolate,
                                                v8::Local<v8::Value> value,
                                                v8::Local<v8::Context> context);

  // ScriptEngine::SetHiddenValue() and GetHiddenValue() for this object.
  bool SetPrivate(const CefString& key, const CefRefPtr<CefV8Value>& value);
  CefRefPtr<CefV8Value> GetPrivate(const CefString& key);

  // Needs a HandleScope; empty once the value is no longer valid.
  v8::Local<v8::Value> GetV8Value();

  // CefV8Value methods:
  bool IsValid() override;
  bool IsUndefined() override;
  bool IsNull() override;
  bool IsBool() override;
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override;
  bool IsDate() override;
  bool IsString() override;
  bool IsObject() override;
  bool IsArray() override;
  bool IsFunction() override;
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override;
  int32_t GetIntValue() override;
  uint32_t GetUIntValue() override;
  double GetDoubleValue() override;
  CefString GetStringValue() override;
  bool IsUserCreated() override { return user_created_; }
  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }
  bool ClearException() override;
  bool WillRethrowExceptions() override { return rethrow_exceptions_; }
  bool SetRethrowExceptions(bool rethrow) override;
  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key,
                CefRefPtr<CefV8Value> value,
                PropertyAttribute attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool SetValue(const CefString& key,
                AccessControl settings,
                PropertyAttribute attribute) override;
  bool GetKeys(std::vector<CefString>& keys) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override;
  CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context,
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;

 private:
  friend class V8ScriptEngine;

  V8ValueImpl(v8::Isolate* isolate,
              v8::Local<v8::Value> value,
              v8::Local<v8::Context> context,
              bool user_created,
              bool in_call);
  ~V8ValueImpl() override;

  // Null when |isolate| is null or |value| empty.
  static CefRefPtr<V8ValueImpl> Make(v8::Isolate* isolate,
                                     v8::Local<v8::Value> value,
                                     v8::Local<v8::Context> context,
                                     bool user_created,
                                     bool in_call);

  // Until EndCall(), for a wrapper made by WrapForCall().
  bool in_call() const { return !call_value_.IsEmpty(); }

  // The value and its context, from the call's handles or the global ones.
  v8::Local<v8::Value> Handle();
  v8::Local<v8::Context> ContextHandle();
  bool HasContext() const;

  // Resets every live value's handles before the isolate goes away.
  static void InvalidateAll();

  template <typename T, typename Reader>
  T ReadValue(T fallback, Reader read);
  template <typename T, typename Body>
  T WithObject(T fallback, Body body);

  // The context for property access and calls; empty when there is none.
  v8::Local<v8::Context> GetAccessContext();
  // Empty unless the value is an object and a context is available.
  bool GetObject(v8::Local<v8::Context>* context,
                 v8::Local<v8::Object>* object);

  // The bodies shared by the key and index overloads. |Key| is CefString
  // or uint32_t; a uint32_t goes to V8's index overloads.
  template <typename Key>
  bool HasProperty(const Key& key);
  template <typename Key>
  bool DeleteProperty(const Key& key);
  template <typename Key>
  CefRefPtr<CefV8Value> GetProperty(const Key& key);
  template <typename Key>
  bool SetProperty(const Key& key,
                   const CefRefPtr<CefV8Value>& value,
                   PropertyAttribute attribute);

  v8::Isolate* isolate_;
  v8::Global<v8::Value> value_;
  v8::Global<v8::Context> context_;
  // The call's handles until EndCall(); |call_value_| is never empty then.
  v8::Local<v8::Value> call_value_;
  v8::Local<v8::Context> call_context_;
  bool user_created_;
  // A value's type never changes: these answer IsString() and rule out the
  // object checks without a handle scope.
  bool is_string_;
  bool is_object_;
  bool rethrow_exceptions_ = false;
  CefRefPtr<CefV8Exception> exception_;
  // Every live value, for InvalidateAll().
  V8ValueImpl* previous_live_ = nullptr;
  V8ValueImpl* next_live_ = nullptr;

  IMPLEMENT_REFCOUNTING(V8ValueImpl);
  VELTO_RECYCLE_MEMORY(V8ValueImpl);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_VALUE_IMPL_H_
