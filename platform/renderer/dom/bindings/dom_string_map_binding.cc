/*
 * Connects script's property reads, writes, deletes and enumeration on a dataset to the
 * DomStringMap behind it. Each callback converts the name or value, calls the map and converts the
 * answer back.
 */
#include "platform/renderer/dom/bindings/dom_string_map_binding.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/dom_string_map.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

DomStringMap& Self(ScriptWrappable* receiver) {
  return static_cast<DomStringMap&>(*receiver);
}

const ScriptNamedProperties kNamed = {
    .getter =
        [](ScriptWrappable* self, const CefString& name) {
          std::optional<std::u16string> value =
              Self(self).Get(name.ToString16());
          // A null reference says that there is no such property, which differs from an attribute
          // whose value is the empty string.
          return value ? ToScript(*value) : CefRefPtr<CefV8Value>();
        },
    .names =
        [](ScriptWrappable* self) {
          std::vector<std::u16string> names =
              Self(self).SupportedPropertyNames();
          return std::vector<CefString>(names.begin(), names.end());
        },
    .setter =
        [](ScriptWrappable* self,
           const CefString& name,
           const CefRefPtr<CefV8Value>& value) {
          std::u16string text;
          // A value that cannot be converted leaves the map as it was. A name that the map refuses
          // comes back as an error and is thrown.
          if (ToDOMString(value, &text)) {
            ThrowIfError(Self(self).Set(name.ToString16(), std::move(text)));
          }
        },
    .deleter =
        [](ScriptWrappable* self, const CefString& name) {
          Self(self).Delete(name.ToString16());
          // Reports success whether or not the name was there, as script's `delete` does for a
          // missing property.
          return true;
        },
    .override_builtins = true,
};

}  // namespace

const ScriptInterface kDomStringMapInterface = {
    .name = "DOMStringMap",
    .named = &kNamed,
};

}  // namespace velto::renderer::dom
