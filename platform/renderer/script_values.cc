/*
 * Converts page values for natives in layers: ToText and ToNumber do the basic work, leaving to
 * the current engine what may run page code, and the string, integer and double conversions build
 * on them. Failure is a false return, with any error already handed to the engine, so a caller
 * should stop there and not use the output. False can also mean that no engine is current, and
 * then nothing was thrown. ResolveCallbackInterface differs in passing its error back to the
 * caller.
 */
#include "platform/renderer/script_values.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/renderer/script_engine.h"

namespace velto::renderer {

CefRefPtr<CefV8Value> Argument(const CefV8ValueList& arguments, size_t index) {
  return index < arguments.size() ? arguments[index]
                                  : CefV8Value::CreateUndefined();
}

// On failure |text| keeps what it held, since it is written only after the engine's conversion
// succeeded.
bool ToText(const CefRefPtr<CefV8Value>& value, std::u16string* text) {
  ScriptEngine* engine = ScriptEngine::Current();
  CefString string;
  CefRefPtr<CefV8Value> thrown;
  if (!engine || !engine->ToString(value, &string, &thrown)) {
    if (engine && thrown) {
      engine->Throw(thrown);
    }
    return false;
  }
  *text = string.ToString16();
  return true;
}

// |value| must not be null, unlike in ToNumber. No page code runs here: an object is true without
// being asked for its value.
bool ToBoolean(const CefRefPtr<CefV8Value>& value) {
  if (value->IsBool()) {
    return value->GetBoolValue();
  }
  if (value->IsInt() || value->IsUInt() || value->IsDouble()) {
    const double number = value->GetDoubleValue();
    return number == number && number != 0;  // NaN is false.
  }
  if (value->IsString()) {
    // Only the length counts, so "0" and "false" are both true.
    return !value->GetStringValue().empty();
  }
  return !value->IsUndefined() && !value->IsNull();
}

// Undefined, null, booleans and numbers are answered here and need no current engine; a null
// reference counts as undefined and gives NaN.
bool ToNumber(const CefRefPtr<CefV8Value>& value, double* number) {
  if (!value || value->IsUndefined()) {
    *number = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (value->IsNull()) {
    *number = 0;
    return true;
  }
  if (value->IsBool()) {
    *number = value->GetBoolValue() ? 1 : 0;
    return true;
  }
  if (value->IsInt() || value->IsUInt() || value->IsDouble()) {
    *number = value->GetDoubleValue();
    return true;
  }
  // A string's literal and an object's valueOf() are the engine's to read.
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<CefV8Value> thrown;
  if (!engine || !engine->ToNumber(value, number, &thrown)) {
    if (engine && thrown) {
      engine->Throw(thrown);
    }
    return false;
  }
  return true;
}

int32_t ToInt32(double number) {
  if (!std::isfinite(number)) {
    return 0;
  }
  const double truncated = std::trunc(number);
  // fmod keeps the sign of its first operand, so the remainder lies strictly between -2^32 and
  // 2^32.
  const double wrapped = std::fmod(truncated, 4294967296.0);
  // Casting a negative double straight to unsigned is undefined, so a negative remainder is first
  // lifted by 2^32. For -1.5: truncated to -1, lifted to 4294967295, read as signed -1. For
  // 2147483648 the result is -2147483648.
  const auto bits = static_cast<uint32_t>(
      static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
  return static_cast<int32_t>(bits);
}

uint32_t ToUint32(double number) {
  // The signed result holds the same 32 bits, so -1 becomes 4294967295.
  return static_cast<uint32_t>(ToInt32(number));
}

bool ToDOMString(const CefRefPtr<CefV8Value>& value,
                 std::u16string* text,
                 bool null_to_empty) {
  // Without the flag, null goes on to ToText like any other value and becomes the text "null".
  if (null_to_empty && value && value->IsNull()) {
    text->clear();
    return true;
  }
  return ToText(value, text);
}

bool ToUSVString(const CefRefPtr<CefV8Value>& value, std::u16string* text) {
  if (!ToText(value, text)) {
    return false;
  }
  // Replacement is one unit for one, so the length stays the same. D83D DE00 is kept as a pair,
  // while D83D 0041 becomes FFFD 0041. The extra step over a pair's second half keeps it from
  // being taken for a lone surrogate on the next turn.
  for (size_t i = 0; i < text->size(); ++i) {
    const char16_t unit = (*text)[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text->size() &&
        (*text)[i + 1] >= 0xDC00 && (*text)[i + 1] <= 0xDFFF) {
      ++i;  // A pair.
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      (*text)[i] = 0xFFFD;
    }
  }
  return true;
}

bool ToLong(const CefRefPtr<CefV8Value>& value, int32_t* number) {
  double converted = 0;
  if (!ToNumber(value, &converted)) {
    return false;
  }
  *number = ToInt32(converted);
  return true;
}

bool ToUnsignedLong(const CefRefPtr<CefV8Value>& value, uint32_t* number) {
  double converted = 0;
  if (!ToNumber(value, &converted)) {
    return false;
  }
  *number = ToUint32(converted);
  return true;
}

bool ToRestrictedDouble(const CefRefPtr<CefV8Value>& value, double* number) {
  if (!ToNumber(value, number)) {
    return false;
  }
  // |number| already holds the NaN or infinity when this returns false.
  if (!std::isfinite(*number)) {
    ThrowError(ScriptErrorType::kTypeError,
               u"The provided double value is non-finite.");
    return false;
  }
  return true;
}

bool IsNullish(const CefRefPtr<CefV8Value>& value) {
  return !value || value->IsUndefined() || value->IsNull();
}

// A script null counts as given; only undefined or a missing entry takes the default.
bool HasArgument(const CefV8ValueList& arguments, size_t index) {
  return index < arguments.size() && arguments[index] &&
         !arguments[index]->IsUndefined();
}

bool ToDictionary(const CefRefPtr<CefV8Value>& value,
                  CefRefPtr<CefV8Value>* dictionary) {
  if (IsNullish(value)) {
    *dictionary = nullptr;
    return true;
  }
  if (!value->IsObject()) {
    ThrowError(ScriptErrorType::kTypeError,
               u"The provided value is not of type 'Object'.");
    return false;
  }
  *dictionary = value;
  return true;
}

bool GetDictionaryMember(const CefRefPtr<CefV8Value>& dictionary,
                         const CefString& name,
                         CefRefPtr<CefV8Value>* member) {
  ScriptEngine* engine = ScriptEngine::Current();
  // Tested before the engine, so a missing dictionary gives undefined for each member even when no
  // engine is current.
  if (!dictionary) {
    *member = CefV8Value::CreateUndefined();
    return true;
  }
  CefRefPtr<CefV8Value> thrown;
  if (!engine || !engine->GetProperty(dictionary, name, member, &thrown)) {
    if (engine && thrown) {
      engine->Throw(thrown);
    }
    return false;
  }
  return true;
}

bool ToCallbackInterface(const CefRefPtr<CefV8Value>& value,
                         bool nullable,
                         CefRefPtr<CefV8Value>* callback) {
  // When |nullable| is false, null and undefined fall through to the TypeError below.
  if (nullable && IsNullish(value)) {
    *callback = nullptr;
    return true;
  }
  if (!value || !value->IsObject()) {
    ThrowError(ScriptErrorType::kTypeError,
               u"The provided value is not of type 'Object'.");
    return false;
  }
  *callback = value;
  return true;
}

bool ResolveCallbackInterface(const CefRefPtr<CefV8Value>& callback,
                              const CefString& operation,
                              const CefRefPtr<CefV8Value>& this_value,
                              CefRefPtr<CefV8Value>* function,
                              CefRefPtr<CefV8Value>* receiver,
                              CefRefPtr<CefV8Value>* thrown) {
  ScriptEngine* engine = ScriptEngine::Current();
  // Here false comes with |thrown| untouched, so a caller cannot count on an error being there.
  if (!engine || !callback) {
    return false;
  }
  // A function is taken as it is, even if it also has a property named |operation|.
  if (callback->IsFunction()) {
    *function = callback;
    *receiver = this_value;
    return true;
  }
  CefRefPtr<CefV8Value> found;
  CefRefPtr<CefV8Value> error;
  if (!engine->GetProperty(callback, operation, &found, &error)) {
    if (thrown) {
      *thrown = error;
    }
    return false;
  }
  if (!found || !found->IsFunction()) {
    if (thrown) {
      *thrown = engine->CreateError(
          ScriptErrorType::kTypeError,
          u"'" + operation.ToString16() + u"' is not a function", CefString());
    }
    return false;
  }
  *function = found;
  *receiver = callback;
  return true;
}

void ThrowError(ScriptErrorType type,
                const std::u16string& message,
                const CefString& name) {
  // With no current engine the error is dropped.
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    engine->Throw(engine->CreateError(type, message, name));
  }
}

}  // namespace velto::renderer
