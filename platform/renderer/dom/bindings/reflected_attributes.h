// Reflected content attributes as a table of ScriptAttributes: each kind
// is a getter/setter pair over an attribute name known at compile time,
// made by one call in an interface's table:
//   ReflectString<kName>("name"), ReflectBoolean<kDisabled>("disabled"),
//   ReflectLong<kWidth, 0>("width"), ReflectUrl<kSrc>("src"),
//   ReflectEnumerated<kType, &kButtonTypes>("type").
// The rules are those of reflection in the HTML Standard: DOMString,
// boolean, long and unsigned long with their defaults and limits, URLs
// resolved against the document base, enumerated with missing and invalid
// value defaults.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_REFLECTED_ATTRIBUTES_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_REFLECTED_ATTRIBUTES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer {
class ScriptWrappable;
}

namespace velto::renderer::dom {

class Element;

// The keywords of an enumerated attribute, lower-case; a missing value
// default of null gives "" for a missing attribute, likewise the invalid
// one.
struct Enumeration {
  const char16_t* const* keywords;
  size_t count;
  const char16_t* missing_default;
  const char16_t* invalid_default;
};

// "Rules for parsing integers" and the non-negative ones.
std::optional<int64_t> ParseHtmlInteger(std::u16string_view text);
std::optional<int64_t> ParseHtmlNonNegativeInteger(std::u16string_view text);

namespace reflection {

Element& ElementOf(ScriptWrappable* receiver);
CefRefPtr<CefV8Value> GetString(ScriptWrappable* self, const char* name);
void SetString(ScriptWrappable* self,
               const char* name,
               const CefRefPtr<CefV8Value>& value);
CefRefPtr<CefV8Value> GetBoolean(ScriptWrappable* self, const char* name);
void SetBoolean(ScriptWrappable* self,
                const char* name,
                const CefRefPtr<CefV8Value>& value);
CefRefPtr<CefV8Value> GetLong(ScriptWrappable* self,
                              const char* name,
                              int32_t default_value);
void SetLong(ScriptWrappable* self,
             const char* name,
             const CefRefPtr<CefV8Value>& value);
// A limited-to-non-negative long: negative values read as the default and
// are an IndexSizeError to set.
CefRefPtr<CefV8Value> GetNonNegativeLong(ScriptWrappable* self,
                                         const char* name,
                                         int32_t default_value);
void SetNonNegativeLong(ScriptWrappable* self,
                        const char* name,
                        const CefRefPtr<CefV8Value>& value);
CefRefPtr<CefV8Value> GetUnsignedLong(ScriptWrappable* self,
                                      const char* name,
                                      uint32_t default_value);
void SetUnsignedLong(ScriptWrappable* self,
                     const char* name,
                     const CefRefPtr<CefV8Value>& value,
                     uint32_t default_value);
CefRefPtr<CefV8Value> GetUrl(ScriptWrappable* self, const char* name);
CefRefPtr<CefV8Value> GetEnumerated(ScriptWrappable* self,
                                    const char* name,
                                    const Enumeration& enumeration);
// The keyword an enumerated attribute's value stands for ("" for none).
std::u16string EnumeratedValue(const Element& element,
                               const char* name,
                               const Enumeration& enumeration);

template <const char* kName>
CefRefPtr<CefV8Value> StringGetter(ScriptWrappable* self) {
  return GetString(self, kName);
}
template <const char* kName>
void StringSetter(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  SetString(self, kName, value);
}
template <const char* kName>
CefRefPtr<CefV8Value> BooleanGetter(ScriptWrappable* self) {
  return GetBoolean(self, kName);
}
template <const char* kName>
void BooleanSetter(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  SetBoolean(self, kName, value);
}
template <const char* kName, int32_t kDefault>
CefRefPtr<CefV8Value> LongGetter(ScriptWrappable* self) {
  return GetLong(self, kName, kDefault);
}
template <const char* kName>
void LongSetter(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  SetLong(self, kName, value);
}
template <const char* kName, int32_t kDefault>
CefRefPtr<CefV8Value> NonNegativeLongGetter(ScriptWrappable* self) {
  return GetNonNegativeLong(self, kName, kDefault);
}
template <const char* kName>
void NonNegativeLongSetter(ScriptWrappable* self,
                           const CefRefPtr<CefV8Value>& value) {
  SetNonNegativeLong(self, kName, value);
}
template <const char* kName, uint32_t kDefault>
CefRefPtr<CefV8Value> UnsignedLongGetter(ScriptWrappable* self) {
  return GetUnsignedLong(self, kName, kDefault);
}
template <const char* kName, uint32_t kDefault>
void UnsignedLongSetter(ScriptWrappable* self,
                        const CefRefPtr<CefV8Value>& value) {
  SetUnsignedLong(self, kName, value, kDefault);
}
template <const char* kName>
CefRefPtr<CefV8Value> UrlGetter(ScriptWrappable* self) {
  return GetUrl(self, kName);
}
template <const char* kName, const Enumeration* kEnumeration>
CefRefPtr<CefV8Value> EnumeratedGetter(ScriptWrappable* self) {
  return GetEnumerated(self, kName, *kEnumeration);
}

}  // namespace reflection

template <const char* kName>
constexpr ScriptAttribute ReflectString(const char* property) {
  return {property, &reflection::StringGetter<kName>,
          &reflection::StringSetter<kName>};
}
template <const char* kName>
constexpr ScriptAttribute ReflectBoolean(const char* property) {
  return {property, &reflection::BooleanGetter<kName>,
          &reflection::BooleanSetter<kName>};
}
template <const char* kName, int32_t kDefault = 0>
constexpr ScriptAttribute ReflectLong(const char* property) {
  return {property, &reflection::LongGetter<kName, kDefault>,
          &reflection::LongSetter<kName>};
}
template <const char* kName, int32_t kDefault = -1>
constexpr ScriptAttribute ReflectNonNegativeLong(const char* property) {
  return {property, &reflection::NonNegativeLongGetter<kName, kDefault>,
          &reflection::NonNegativeLongSetter<kName>};
}
template <const char* kName, uint32_t kDefault = 0>
constexpr ScriptAttribute ReflectUnsignedLong(const char* property) {
  return {property, &reflection::UnsignedLongGetter<kName, kDefault>,
          &reflection::UnsignedLongSetter<kName, kDefault>};
}
// Set as a string: the attribute holds what script gave, read resolved.
template <const char* kName>
constexpr ScriptAttribute ReflectUrl(const char* property) {
  return {property, &reflection::UrlGetter<kName>,
          &reflection::StringSetter<kName>};
}
template <const char* kName, const Enumeration* kEnumeration>
constexpr ScriptAttribute ReflectEnumerated(const char* property) {
  return {property, &reflection::EnumeratedGetter<kName, kEnumeration>,
          &reflection::StringSetter<kName>};
}

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_REFLECTED_ATTRIBUTES_H_
