/*
 * Models JavaScript values as reference-counted C++ objects whose type is fixed when a factory
 * creates them. Objects, arrays and functions carry named properties, and arrays also have a list
 * of indexed elements. Functions call their native handler directly, so handlers work though no
 * script runs. Function values are counted as they are created and destroyed, which shows whether
 * handlers are still held.
 */
#include "platform/renderer/none/scriptless_value.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace velto::renderer {
namespace {

// Atomic, so the count stays right even if values are created and released on different threads.
std::atomic<size_t> g_live_functions{0};

}  // namespace

// static
size_t ScriptlessValue::LiveFunctionCount() {
  return g_live_functions.load();
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Undefined() {
  // Makes a new object on each call, so compare undefined values with IsSame() or IsUndefined(),
  // not by pointer.
  return new ScriptlessValue(Type::kUndefined);
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Null() {
  return new ScriptlessValue(Type::kNull);
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Bool(bool value) {
  CefRefPtr<ScriptlessValue> result(new ScriptlessValue(Type::kBool));
  result->bool_value_ = value;
  return result;
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Number(double value) {
  CefRefPtr<ScriptlessValue> result(new ScriptlessValue(Type::kNumber));
  result->number_ = value;
  return result;
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::String(std::u16string value) {
  CefRefPtr<ScriptlessValue> result(new ScriptlessValue(Type::kString));
  result->string_ = std::move(value);
  return result;
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Object() {
  return new ScriptlessValue(Type::kObject);
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Array(int length) {
  CefRefPtr<ScriptlessValue> result(new ScriptlessValue(Type::kArray));
  // Runs zero times for a negative length, leaving the array empty.
  for (int i = 0; i < length; ++i)
    result->elements_.push_back(Undefined());
  return result;
}

// static
CefRefPtr<ScriptlessValue> ScriptlessValue::Function(
    std::u16string name,
    CefRefPtr<CefV8Handler> handler) {
  CefRefPtr<ScriptlessValue> result(new ScriptlessValue(Type::kFunction));
  // A function keeps its name in the field that holds a string value's text; GetStringValue() and
  // GetFunctionName() check the type to keep the two apart.
  result->string_ = std::move(name);
  result->handler_ = std::move(handler);
  return result;
}

// The destructor tests the same type, which does not change after construction, so each increment
// is matched by one decrement.
ScriptlessValue::ScriptlessValue(Type type) : type_(type) {
  if (type_ == Type::kFunction)
    ++g_live_functions;
}

ScriptlessValue::~ScriptlessValue() {
  if (type_ == Type::kFunction)
    --g_live_functions;
}

bool ScriptlessValue::HasProperties() const {
  return type_ == Type::kObject || type_ == Type::kArray ||
         type_ == Type::kFunction;
}

// Searches in insertion order for an exact, case-sensitive key. The pointer refers into the list
// and must not be used after a property is added or removed.
ScriptlessValue::Property* ScriptlessValue::FindProperty(
    const std::u16string& key) {
  for (Property& property : properties_) {
    if (property.key == key)
      return &property;
  }
  return nullptr;
}

bool ScriptlessValue::IsValid() {
  return true;
}
bool ScriptlessValue::IsUndefined() {
  return type_ == Type::kUndefined;
}
bool ScriptlessValue::IsNull() {
  return type_ == Type::kNull;
}
bool ScriptlessValue::IsBool() {
  return type_ == Type::kBool;
}
// Whole numbers within int32 only. 3000000000 fails here but passes IsUInt(), -1 does the reverse,
// and 2.5 fails both. NaN fails the trunc test as it never equals itself, and infinity fails the
// range.
bool ScriptlessValue::IsInt() {
  return type_ == Type::kNumber && std::trunc(number_) == number_ &&
         number_ >= std::numeric_limits<int32_t>::min() &&
         number_ <= std::numeric_limits<int32_t>::max();
}
bool ScriptlessValue::IsUInt() {
  return type_ == Type::kNumber && std::trunc(number_) == number_ &&
         number_ >= 0 && number_ <= std::numeric_limits<uint32_t>::max();
}
// True for whole numbers too, so test IsInt() first where the difference matters.
bool ScriptlessValue::IsDouble() {
  return type_ == Type::kNumber;
}
bool ScriptlessValue::IsDate() {
  return false;
}
bool ScriptlessValue::IsString() {
  return type_ == Type::kString;
}
bool ScriptlessValue::IsObject() {
  return HasProperties();
}
bool ScriptlessValue::IsArray() {
  return type_ == Type::kArray;
}
bool ScriptlessValue::IsFunction() {
  return type_ == Type::kFunction;
}

bool ScriptlessValue::IsSame(CefRefPtr<CefV8Value> that) {
  // Null, or a value of another implementation, gives a null pointer here and so is never the
  // same.
  auto* other = dynamic_cast<ScriptlessValue*>(that.get());
  if (!other)
    return false;
  // Objects, arrays and functions are compared by identity: two empty objects differ.
  if (HasProperties() || other->HasProperties())
    return other == this;
  // Primitives are the same when they are equal, as in V8.
  return other->type_ == type_ && other->bool_value_ == bool_value_ &&
         other->number_ == number_ && other->string_ == string_;
}

bool ScriptlessValue::GetBoolValue() {
  return bool_value_;
}
int32_t ScriptlessValue::GetIntValue() {
  // Anything but a whole number in range gives 0, so 2.9 is not cut to 2. The check also keeps the
  // cast from an out-of-range double, which C++ leaves undefined, from happening.
  return IsInt() ? static_cast<int32_t>(number_) : 0;
}
uint32_t ScriptlessValue::GetUIntValue() {
  return IsUInt() ? static_cast<uint32_t>(number_) : 0;
}
double ScriptlessValue::GetDoubleValue() {
  return number_;
}
CefString ScriptlessValue::GetStringValue() {
  return type_ == Type::kString ? CefString(string_) : CefString();
}
bool ScriptlessValue::IsUserCreated() {
  return HasProperties();
}
// Set when ExecuteFunction() fails, and kept until the next call or ClearException().
bool ScriptlessValue::HasException() {
  return has_exception_;
}
CefRefPtr<CefV8Exception> ScriptlessValue::GetException() {
  // No engine ran, so there is no script error to describe.
  return nullptr;
}
bool ScriptlessValue::ClearException() {
  has_exception_ = false;
  return true;
}
bool ScriptlessValue::WillRethrowExceptions() {
  return rethrow_;
}
// Only remembers the wish; ExecuteFunction() does not consult it.
bool ScriptlessValue::SetRethrowExceptions(bool rethrow) {
  rethrow_ = rethrow;
  return true;
}

bool ScriptlessValue::HasValue(const CefString& key) {
  return HasProperties() && FindProperty(key.ToString16()) != nullptr;
}

bool ScriptlessValue::HasValue(int index) {
  return type_ == Type::kArray && index >= 0 &&
         static_cast<size_t>(index) < elements_.size();
}

// As with JavaScript's delete, removing a key that isn't there succeeds. Only a DONTDELETE
// property, or a value that can't have properties, gives false.
bool ScriptlessValue::DeleteValue(const CefString& key) {
  if (!HasProperties())
    return false;
  const std::u16string name = key.ToString16();
  for (auto it = properties_.begin(); it != properties_.end(); ++it) {
    if (it->key != name)
      continue;
    if (it->attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE)
      return false;
    properties_.erase(it);
    return true;
  }
  return true;
}

bool ScriptlessValue::DeleteValue(int index) {
  if (!HasValue(index))
    return type_ == Type::kArray && index >= 0;
  // The slot becomes undefined and the length stays: deleting index 1 of three elements leaves
  // three, and HasValue(1) remains true. An index past the end succeeds without change.
  elements_[static_cast<size_t>(index)] = Undefined();
  return true;
}

CefRefPtr<CefV8Value> ScriptlessValue::GetValue(const CefString& key) {
  if (!HasProperties())
    return nullptr;
  Property* property = FindProperty(key.ToString16());
  // Null means that the value can't have properties, undefined that the key is missing; callers
  // can tell the two apart.
  return property ? property->value : Undefined().get();
}

CefRefPtr<CefV8Value> ScriptlessValue::GetValue(int index) {
  if (type_ != Type::kArray || index < 0)
    return nullptr;
  // Reading past the end gives undefined and does not grow the array.
  return HasValue(index) ? elements_[static_cast<size_t>(index)]
                         : Undefined().get();
}

bool ScriptlessValue::SetValue(const CefString& key,
                               CefRefPtr<CefV8Value> value,
                               PropertyAttribute attribute) {
  // A null value is refused, so stored properties can be handed out without a null check; store an
  // undefined value instead.
  if (!HasProperties() || !value)
    return false;
  const std::u16string name = key.ToString16();
  // Overwriting keeps the attributes the property was created with, and |attribute| is ignored.
  // Updating in place also keeps keys unique and in their order.
  if (Property* property = FindProperty(name)) {
    if (property->attribute & V8_PROPERTY_ATTRIBUTE_READONLY)
      return false;
    property->value = value;
    return true;
  }
  properties_.push_back({name, value, attribute});
  return true;
}

bool ScriptlessValue::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (type_ != Type::kArray || index < 0 || !value)
    return false;
  const auto at = static_cast<size_t>(index);
  // Fills the gap up to and including |at|. Setting index 5 on an array of two adds undefined at 2
  // to 5, then replaces the last, for a length of 6.
  while (elements_.size() <= at)
    elements_.push_back(Undefined());
  elements_[at] = value;
  return true;
}

bool ScriptlessValue::SetValue(const CefString& /*key*/,
                               AccessControl /*settings*/,
                               PropertyAttribute /*attribute*/) {
  // Accessors need an engine to call them.
  return false;
}

bool ScriptlessValue::GetKeys(std::vector<CefString>& keys) {
  // Cleared before the type check, so a failed call also leaves the list empty.
  keys.clear();
  if (!HasProperties())
    return false;
  // Indices come first, then named properties in the order they were added. Values other than
  // arrays have no elements, so they skip this loop.
  for (size_t i = 0; i < elements_.size(); ++i)
    keys.emplace_back(std::to_string(i));
  for (const Property& property : properties_) {
    // A DONTENUM property is left out of the list but can still be read with GetValue().
    if (!(property.attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM))
      keys.emplace_back(property.key);
  }
  return true;
}

int ScriptlessValue::GetArrayLength() {
  return type_ == Type::kArray ? static_cast<int>(elements_.size()) : 0;
}

CefString ScriptlessValue::GetFunctionName() {
  return type_ == Type::kFunction ? CefString(string_) : CefString();
}

// Null for anything that isn't a function.
CefRefPtr<CefV8Handler> ScriptlessValue::GetFunctionHandler() {
  return handler_;
}

CefRefPtr<CefV8Value> ScriptlessValue::ExecuteFunction(
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  if (type_ != Type::kFunction || !handler_)
    return nullptr;
  // Reset first, so that HasException() speaks of this call and not an earlier one.
  has_exception_ = false;
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  // A false return and a non-empty exception text both count as failure. The text itself isn't
  // kept; callers see null and HasException(). A null |object| reaches the handler as undefined.
  if (!handler_->Execute(string_, object ? object : Undefined().get(),
                         arguments, retval, exception) ||
      !exception.empty()) {
    has_exception_ = true;
    return nullptr;
  }
  // A handler that succeeds without setting a result returns undefined, which leaves null to mean
  // failure.
  return retval ? retval : Undefined().get();
}

CefRefPtr<CefV8Value> ScriptlessValue::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context,
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  // Entering first makes |context| the current one while the handler runs. Without a context the
  // call runs in whatever is already entered.
  if (context)
    context->Enter();
  CefRefPtr<CefV8Value> result = ExecuteFunction(object, arguments);
  // If the handler disposed a ScriptlessContext meanwhile, it is already off the stack; Exit()
  // then finds it isn't innermost and leaves the others alone.
  if (context)
    context->Exit();
  return result;
}

}  // namespace velto::renderer
