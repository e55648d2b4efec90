// Exact UTF-16 conversions between CefString and V8 strings.
#ifndef PLATFORM_RENDERER_V8_V8_STRING_UTIL_H_
#define PLATFORM_RENDERER_V8_V8_STRING_UTIL_H_

#include <v8.h>

#include <string>

#include "include/internal/cef_string.h"

namespace velto::renderer {

// Lone surrogates survive both ways. Needs a HandleScope.
v8::Local<v8::String> ToV8String(v8::Isolate* isolate, const CefString& text);
// Empty for anything that is not a string.
CefString FromV8String(v8::Isolate* isolate, v8::Local<v8::Value> value);
// Like String(value) in script, but never throws; empty when it would.
CefString ToCefString(v8::Local<v8::Context> context,
                      v8::Local<v8::Value> value);
// What a dialog or the console shows for |value|: String(value), a
// symbol's description, or empty; never throws.
std::u16string Stringify(v8::Local<v8::Context> context,
                         v8::Local<v8::Value> value);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_STRING_UTIL_H_
