// Between the DOM's objects and script values: a node's wrapper (its
// most-derived interface), an event's, a target's (a window's is its
// global), and back from a wrapper to the object behind it; plus the
// argument readers the interfaces share.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_SCRIPT_CONVERSIONS_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_SCRIPT_CONVERSIONS_H_

#include <cstddef>
#include <optional>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer {

class Event;
class EventTarget;

namespace dom {

class Node;

// The interface a wrapper of a T is checked against; each family's header
// declares the specialisations of its own types.
template <class T>
const ScriptInterface& InterfaceFor();

// The wrapper in the current context; null for a null object.
CefRefPtr<CefV8Value> ToScript(Node* node);
CefRefPtr<CefV8Value> ToScript(Event* event);
CefRefPtr<CefV8Value> ToScript(EventTarget* target);
CefRefPtr<CefV8Value> ToScript(const std::u16string& text);
// Null for nullopt.
CefRefPtr<CefV8Value> ToScript(const std::optional<std::u16string>& text);
CefRefPtr<CefV8Value> ToScript(bool value);
CefRefPtr<CefV8Value> ToScriptNumber(double value);

// The object behind |value| when it wraps a T (or a type derived from it);
// null otherwise.
template <class T>
T* FromScript(const CefRefPtr<CefV8Value>& value) {
  ScriptWrappable* object =
      ScriptEngine::Current()->Unwrap(value, InterfaceFor<T>());
  return static_cast<T*>(object);
}

// An argument that must wrap a T: a TypeError naming |interface_name| and
// |operation| when it does not (or is missing), and null returned.
template <class T>
T* ArgumentAs(const CefV8ValueList& arguments,
              size_t index,
              const char* operation);
void ThrowArgumentTypeError(size_t index,
                            const char* operation,
                            const char* type_name);
// At least |count| arguments, else a TypeError "N arguments required".
bool RequireArguments(const CefV8ValueList& arguments,
                      size_t count,
                      const char* operation,
                      const char* interface_name);
// DOMString arguments; false when the conversion threw.
bool StringArgument(const CefV8ValueList& arguments,
                    size_t index,
                    std::u16string* text);
// "DOMString?": null and undefined are nullopt.
bool NullableStringArgument(const CefV8ValueList& arguments,
                            size_t index,
                            std::optional<std::u16string>* text);

template <class T>
T* ArgumentAs(const CefV8ValueList& arguments,
              size_t index,
              const char* operation) {
  CefRefPtr<CefV8Value> value =
      index < arguments.size() ? arguments[index] : nullptr;
  T* object = value ? FromScript<T>(value) : nullptr;
  if (!object) {
    ThrowArgumentTypeError(index, operation, InterfaceFor<T>().name);
  }
  return object;
}

}  // namespace dom
}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_SCRIPT_CONVERSIONS_H_
