#include "platform/renderer/v8/v8_string_util.h"

#include <string>

namespace velto::renderer {

v8::Local<v8::String> ToV8String(v8::Isolate* isolate, const CefString& text) {
  // NewFromTwoByte keeps code units as they are, unlike UTF-8 paths.
  return v8::String::NewFromTwoByte(
             isolate, reinterpret_cast<const uint16_t*>(text.c_str()),
             v8::NewStringType::kNormal, static_cast<int>(text.length()))
      .FromMaybe(v8::String::Empty(isolate));
}

CefString FromV8String(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  // One named result, so that it is built where the caller wants it.
  CefString result;
  if (value.IsEmpty() || !value->IsString()) {
    return result;
  }
  v8::Local<v8::String> str = value.As<v8::String>();
  const int length = str->Length();
  // Script arguments are mostly short: they go through the stack, so the
  // string's own buffer is the only allocation.
  constexpr int kStackUnits = 256;
  char16_t stack[kStackUnits];
  std::u16string heap;
  char16_t* units = stack;
  if (length > kStackUnits) {
    heap.resize(static_cast<size_t>(length));
    units = heap.data();
  }
  if (length > 0) {
    str->Write(isolate, reinterpret_cast<uint16_t*>(units), 0, length,
               v8::String::NO_NULL_TERMINATION);
  }
  result.FromString(units, static_cast<size_t>(length), /*copy=*/true);
  return result;
}

CefString ToCefString(v8::Local<v8::Context> context,
                      v8::Local<v8::Value> value) {
  if (value.IsEmpty()) {
    return CefString();
  }
  v8::Isolate* isolate = context->GetIsolate();
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::String> str;
  if (!value->ToString(context).ToLocal(&str)) {
    return CefString();
  }
  return FromV8String(isolate, str);
}

std::u16string Stringify(v8::Local<v8::Context> context,
                         v8::Local<v8::Value> value) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::String> text;
  if (value->IsSymbol() || !value->ToString(context).ToLocal(&text)) {
    try_catch.Reset();
    if (!value->ToDetailString(context).ToLocal(&text)) {
      return std::u16string();
    }
  }
  return FromV8String(isolate, text).ToString16();
}

}  // namespace velto::renderer
