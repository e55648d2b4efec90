/*
 * Converts script values to native text, booleans and numbers, and raises errors at the page.
 * ToNumber settles undefined, null, booleans and numbers itself and sends the rest through ToText
 * and ParseNumber. When ToText or ToNumber returns false, the output is unwritten and anything the
 * conversion threw has already been handed to the current ScriptEngine.
 */
#include "platform/renderer/window/script_values.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/common/string_util.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

namespace {

bool IsStringSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
         c == '\f';
}

// Number(text): blank is 0, anything but one whole number is NaN.
double ParseNumber(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsStringSpace(text[begin])) {
    ++begin;
  }
  while (end > begin && IsStringSpace(text[end - 1])) {
    --end;
  }
  if (begin == end) {
    return 0;
  }
  const std::string trimmed = text.substr(begin, end - begin);
  // The digits after the prefix go to strtoull, so "0x1F" gives 31. A bare "0x" is too short to
  // count as hex; strtod then stops at the x and the result is NaN.
  const bool hex = trimmed.size() > 2 && trimmed[0] == '0' &&
                   (trimmed[1] == 'x' || trimmed[1] == 'X');
  char* stop = nullptr;
  const double number =
      hex ? static_cast<double>(std::strtoull(trimmed.c_str() + 2, &stop, 16))
          : std::strtod(trimmed.c_str(), &stop);
  // Leftover text, as in "12px", ends as NaN. The search for n also diverts words that strtod
  // consumed whole, so only the exact Infinity forms get through.
  if (stop != trimmed.c_str() + trimmed.size() ||
      trimmed.find_first_of("nN") != std::string::npos) {
    // strtod takes "nan" and "inf" spellings that script does not.
    return trimmed == "Infinity" || trimmed == "+Infinity" ? HUGE_VAL
           : trimmed == "-Infinity"                        ? -HUGE_VAL
                                    : std::numeric_limits<double>::quiet_NaN();
  }
  return number;
}

}  // namespace

// A missing argument reads as undefined, so handlers need not check the count first.
CefRefPtr<CefV8Value> Argument(const CefV8ValueList& arguments, size_t index) {
  return index < arguments.size() ? arguments[index]
                                  : CefV8Value::CreateUndefined();
}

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

bool ToBoolean(const CefRefPtr<CefV8Value>& value) {
  if (value->IsBool()) {
    return value->GetBoolValue();
  }
  if (value->IsInt() || value->IsUInt() || value->IsDouble()) {
    const double number = value->GetDoubleValue();
    return number == number && number != 0;  // NaN is false.
  }
  if (value->IsString()) {
    return !value->GetStringValue().empty();
  }
  // Objects are true whatever they contain, and no page code runs to decide it.
  return !value->IsUndefined() && !value->IsNull();
}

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
  std::u16string text;
  if (!ToText(value, &text)) {
    return false;
  }
  *number = ParseNumber(UTF16ToUTF8(text));
  return true;
}

int32_t ToInt32(double number) {
  if (!std::isfinite(number)) {
    return 0;
  }
  const double truncated = std::trunc(number);
  const double wrapped = std::fmod(truncated, 4294967296.0);
  // fmod keeps the sign of its operand, so a negative remainder is raised by 2^32 before the
  // unsigned cast: -1 becomes 4294967295, whose bits read as -1 again when returned.
  const auto bits = static_cast<uint32_t>(
      static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
  return static_cast<int32_t>(bits);
}

void ThrowError(ScriptErrorType type,
                const std::u16string& message,
                const CefString& name) {
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    engine->Throw(engine->CreateError(type, message, name));
  }
}

}  // namespace velto::renderer
