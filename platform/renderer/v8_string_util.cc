/*
 * Moves text between CefString and V8 strings as UTF-16 code units; FromV8String accepts only
 * strings, while ToCefString first applies script's own string conversion and passes the result on
 * to it.
 */
#include "platform/renderer/v8_string_util.h"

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
  if (value.IsEmpty() || !value->IsString()) {
    return CefString();
  }
  v8::Local<v8::String> str = value.As<v8::String>();
  std::u16string out(static_cast<size_t>(str->Length()), u'\0');
  if (!out.empty()) {
    // The buffer holds exactly Length() code units, so V8 must not append a terminator.
    str->Write(isolate, reinterpret_cast<uint16_t*>(out.data()), 0,
               str->Length(), v8::String::NO_NULL_TERMINATION);
  }
  CefString result;
  result.FromString16(out);
  return result;
}

CefString ToCefString(v8::Local<v8::Context> context,
                      v8::Local<v8::Value> value) {
  if (value.IsEmpty()) {
    return CefString();
  }
  v8::Isolate* isolate = context->GetIsolate();
  // Converting an object can run the page's toString(); whatever that throws is swallowed here,
  // and the caller gets an empty string.
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::String> str;
  if (!value->ToString(context).ToLocal(&str)) {
    return CefString();
  }
  return FromV8String(isolate, str);
}

}  // namespace velto::renderer
