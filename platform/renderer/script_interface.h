// An interface as page script sees it (Node, NodeList, DOMException, ...):
// plain data written once, which each engine makes into its own objects the
// first time script reaches them (V8: a FunctionTemplate per isolate;
// Duktape: a prototype chain per context). What WebIDL says of interface
// objects, prototypes, operations, attributes, constants and legacy
// platform objects holds for what is described here.
#ifndef PLATFORM_RENDERER_SCRIPT_INTERFACE_H_
#define PLATFORM_RENDERER_SCRIPT_INTERFACE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class ScriptWrappable;

// The natives behind an interface's members. |receiver| is the object
// behind `this`, already checked to implement the interface (null for a
// static operation). A native returns its result (null reads as undefined)
// or throws with ScriptEngine::Throw() and returns null.
using ScriptNativeFunction =
    CefRefPtr<CefV8Value> (*)(ScriptWrappable* receiver,
                              const CefV8ValueList& arguments);
using ScriptNativeGetter = CefRefPtr<CefV8Value> (*)(ScriptWrappable* receiver);
using ScriptNativeSetter = void (*)(ScriptWrappable* receiver,
                                    const CefRefPtr<CefV8Value>& value);
// The object `new X(...)` makes, which the engine wraps as an X; null when
// it threw.
using ScriptNativeConstructor =
    CefRefPtr<ScriptWrappable> (*)(const CefV8ValueList& arguments);

// An operation: a method on the prototype (or, among static_operations, on
// the interface object). |length| is the function's `length`: its required
// arguments.
struct ScriptOperation {
  const char* name;
  int length;
  ScriptNativeFunction function;
};

// An attribute: an accessor property on the prototype; read-only without a
// setter.
struct ScriptAttribute {
  const char* name;
  ScriptNativeGetter getter;
  ScriptNativeSetter setter = nullptr;
};

// A constant, on the interface object and on the prototype.
struct ScriptConstant {
  const char* name;
  double value;
};

// An indexed property getter (and setter), as a NodeList has: the supported
// indices are 0 up to length.
struct ScriptIndexedProperties {
  uint32_t (*length)(ScriptWrappable* receiver);
  // Called with |index| < length only.
  CefRefPtr<CefV8Value> (*getter)(ScriptWrappable* receiver, uint32_t index);
  // Without one, indices are read-only and no other index can be defined.
  void (*setter)(ScriptWrappable* receiver,
                 uint32_t index,
                 const CefRefPtr<CefV8Value>& value) = nullptr;
};

// A named property getter, with an optional setter and deleter, as
// DOMStringMap and HTMLFormElement have.
struct ScriptNamedProperties {
  // Null when |name| is no supported property name.
  CefRefPtr<CefV8Value> (*getter)(ScriptWrappable* receiver,
                                  const CefString& name);
  // The supported property names, in order.
  std::vector<CefString> (*names)(ScriptWrappable* receiver);
  void (*setter)(ScriptWrappable* receiver,
                 const CefString& name,
                 const CefRefPtr<CefV8Value>& value) = nullptr;
  // False when |name| may not be deleted. Without a deleter no named
  // property can be.
  bool (*deleter)(ScriptWrappable* receiver, const CefString& name) = nullptr;
  // [LegacyOverrideBuiltIns]: a named property hides what the prototype
  // chain has of the same name (HTMLFormElement, DOMStringMap, Document).
  bool override_builtins = false;
  // [LegacyUnenumerableNamedProperties] (HTMLCollection, HTMLFormElement).
  bool unenumerable = false;
};

struct ScriptInterface {
  // The interface object's name, and the Symbol.toStringTag of its
  // instances: Object.prototype.toString gives "[object <name>]".
  const char* name;
  const ScriptInterface* parent = nullptr;
  // Without one, `new X()` and `X()` throw TypeError "Illegal constructor";
  // with one, `X()` without new throws TypeError too.
  ScriptNativeConstructor constructor = nullptr;
  int constructor_length = 0;
  std::span<const ScriptOperation> operations = {};
  std::span<const ScriptOperation> static_operations = {};
  std::span<const ScriptAttribute> attributes = {};
  std::span<const ScriptConstant> constants = {};
  // Inherited by derived interfaces, which may declare their own instead.
  const ScriptIndexedProperties* indexed = nullptr;
  const ScriptNamedProperties* named = nullptr;
  // A value iterator over the indexed properties (NodeList): the
  // prototype's Symbol.iterator, entries, keys, values and forEach are the
  // context's own Array.prototype ones (those the engine has).
  bool iterable = false;
  // For an interface without a parent: its prototype's prototype is
  // Error.prototype rather than Object.prototype (DOMException).
  bool error_prototype = false;
  // Whether the global of a context shows the interface object by name.
  bool exposed = true;

  // True for this interface and every interface derived from it.
  bool Inherits(const ScriptInterface& ancestor) const;
  // The indexed and named properties this interface's instances have: its
  // own, else the nearest ancestor's. Null when none.
  const ScriptIndexedProperties* EffectiveIndexed() const;
  const ScriptNamedProperties* EffectiveNamed() const;
  // The interface at the top of the inheritance chain.
  const ScriptInterface& Root() const;
};

// An array index as a property key: a canonical decimal number below
// 2^32 - 1. False for any other text.
bool ParseArrayIndex(const CefString& key, uint32_t* index);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_SCRIPT_INTERFACE_H_
