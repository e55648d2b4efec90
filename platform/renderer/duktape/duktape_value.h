// A script value as the CefV8 API hands it out. Primitives are copied out
// of the heap; objects stay in it, held by a reference the value drops.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_VALUE_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_VALUE_H_

#include <duktape.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class DuktapeScriptEngine;

class DuktapeValue : public CefV8Value {
 public:
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kObject };

  static CefRefPtr<DuktapeValue> CreatePrimitive(DuktapeScriptEngine* engine,
                                                 Kind kind,
                                                 bool boolean,
                                                 double number,
                                                 const CefString& text,
                                                 bool user_created);
  // Takes over |ref|, which holds |object| (in |context_id|, 0: none).
  static CefRefPtr<DuktapeValue> CreateObjectValue(DuktapeScriptEngine* engine,
                                                   void* object,
                                                   uint32_t ref,
                                                   int context_id,
                                                   bool is_array,
                                                   bool is_function,
                                                   bool user_created);
  // Null for a value of another engine (or none).
  static DuktapeValue* From(const CefRefPtr<CefV8Value>& value);

  ~DuktapeValue() override;

  // Pushes the value onto |ctx|; inside RunProtected() only.
  void Push(duk_context* ctx);
  // ScriptEngine::SetHiddenValue() and GetHiddenValue() for this object.
  bool SetHiddenValue(const CefString& key, const CefRefPtr<CefV8Value>& value);
  CefRefPtr<CefV8Value> GetHiddenValue(const CefString& key);
  // The heap object, or null.
  void* object() const { return object_; }
  int context_id() const { return context_id_; }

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
  DuktapeValue(DuktapeScriptEngine* engine, Kind kind, bool user_created);

  // The engine when the value is still valid and an object.
  DuktapeScriptEngine* ObjectEngine();
  // Runs |op| protected with the object at index 0 and the property key
  // (|key|, or |index| when not negative) at index 1; then |done| sees the
  // thread with |op|'s last value (or the error) on top. False when the
  // value is no valid object or |op| threw.
  template <typename Op, typename Done>
  bool RunOnProperty(const CefString& key, int index, Op op, Done done);
  // The text as Duktape takes it, made once.
  const std::string& Cesu8Text();

  DuktapeScriptEngine* engine_;
  uint64_t serial_;
  Kind kind_;
  bool boolean_ = false;
  double number_ = 0;
  CefString text_;
  std::string cesu8_;
  bool cesu8_ready_ = false;
  void* object_ = nullptr;
  uint32_t ref_ = 0;
  int context_id_ = 0;
  bool is_array_ = false;
  bool is_function_ = false;
  bool user_created_;
  CefRefPtr<CefV8Exception> exception_;
  bool rethrow_exceptions_ = false;

  IMPLEMENT_REFCOUNTING(DuktapeValue);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_VALUE_H_
