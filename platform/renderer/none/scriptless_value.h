// A CefV8Value of a build without a script engine: what handlers create and
// set stays readable, and a function calls its handler directly.
#ifndef PLATFORM_RENDERER_NONE_SCRIPTLESS_VALUE_H_
#define PLATFORM_RENDERER_NONE_SCRIPTLESS_VALUE_H_

#include <string>
#include <utility>
#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class ScriptlessValue : public CefV8Value {
 public:
  static CefRefPtr<ScriptlessValue> Undefined();
  static CefRefPtr<ScriptlessValue> Null();
  static CefRefPtr<ScriptlessValue> Bool(bool value);
  static CefRefPtr<ScriptlessValue> Number(double value);
  static CefRefPtr<ScriptlessValue> String(std::u16string value);
  static CefRefPtr<ScriptlessValue> Object();
  // |length| undefined elements; none for a negative length.
  static CefRefPtr<ScriptlessValue> Array(int length);
  static CefRefPtr<ScriptlessValue> Function(std::u16string name,
                                             CefRefPtr<CefV8Handler> handler);

  // Function values alive in the process, each holding its handler.
  static size_t LiveFunctionCount();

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
  bool IsUserCreated() override;
  bool HasException() override;
  CefRefPtr<CefV8Exception> GetException() override;
  bool ClearException() override;
  bool WillRethrowExceptions() override;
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
  // Calls the handler; null, with HasException(), when it threw or did not
  // handle the call.
  CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context,
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;

 private:
  enum class Type {
    kUndefined,
    kNull,
    kBool,
    kNumber,
    kString,
    kObject,
    kArray,
    kFunction,
  };

  struct Property {
    std::u16string key;
    CefRefPtr<CefV8Value> value;
    PropertyAttribute attribute;
  };

  explicit ScriptlessValue(Type type);
  ~ScriptlessValue() override;

  bool HasProperties() const;
  Property* FindProperty(const std::u16string& key);

  const Type type_;
  bool bool_value_ = false;
  double number_ = 0;
  std::u16string string_;
  // Own properties in the order they were added; arrays use elements_.
  std::vector<Property> properties_;
  std::vector<CefRefPtr<CefV8Value>> elements_;
  CefRefPtr<CefV8Handler> handler_;
  bool has_exception_ = false;
  bool rethrow_ = false;

  IMPLEMENT_REFCOUNTING(ScriptlessValue);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_NONE_SCRIPTLESS_VALUE_H_
