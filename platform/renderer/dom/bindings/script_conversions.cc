/*
 * Turns DOM objects and plain values into script values, and checks or converts the arguments that
 * script passes in. The object overloads of ToScript answer null with script null and otherwise
 * ask the current ScriptEngine for a wrapper under the interface chosen for that object. The
 * argument helpers hand their results out through pointers, and false means a script error has
 * been thrown, so a caller must stop there and return.
 */
#include "platform/renderer/dom/bindings/script_conversions.h"

#include <string>

#include "platform/renderer/dom/bindings/event_binding.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/bindings/node_interfaces.h"
#include "platform/renderer/dom/bindings/window_event_target.h"
#include "platform/renderer/dom/bindings/wrapper_group_observer.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/node.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

CefRefPtr<CefV8Value> ToScript(Node* node) {
  if (!node) {
    return CefV8Value::CreateNull();
  }
  // Tested before Wrap, because afterwards the node has a wrapper and this first-time case can no
  // longer be told apart.
  if (!node->engine_wrappers()) {
    // The node's first wrapper: from now on its document's moves must keep
    // the wrapper groups right.
    WrapperGroupObserver::ObserveDocument(node->document());
  }
  return ScriptEngine::Current()->Wrap(node, InterfaceOf(*node));
}

CefRefPtr<CefV8Value> ToScript(Event* event) {
  if (!event) {
    return CefV8Value::CreateNull();
  }
  return ScriptEngine::Current()->Wrap(event, EventInterfaceOf(*event));
}

CefRefPtr<CefV8Value> ToScript(EventTarget* target) {
  if (!target) {
    return CefV8Value::CreateNull();
  }
  // Nodes and windows are split off first: the last line would wrap them as a plain EventTarget,
  // without the members of their own interface.
  if (target->IsNode()) {
    return ToScript(static_cast<Node*>(target));
  }
  if (target->IsWindow()) {
    CefRefPtr<CefV8Value> global =
        static_cast<WindowEventTarget*>(target)->global();
    return global ? global : CefV8Value::CreateNull();
  }
  return ScriptEngine::Current()->Wrap(target, kEventTargetInterface);
}

CefRefPtr<CefV8Value> ToScript(const std::u16string& text) {
  return CefV8Value::CreateString(text);
}

CefRefPtr<CefV8Value> ToScript(const std::optional<std::u16string>& text) {
  // Only nullopt becomes null; an empty string that is present stays an empty string.
  return text ? CefV8Value::CreateString(*text) : CefV8Value::CreateNull();
}

CefRefPtr<CefV8Value> ToScript(bool value) {
  return CefV8Value::CreateBool(value);
}

CefRefPtr<CefV8Value> ToScriptNumber(double value) {
  return CefV8Value::CreateDouble(value);
}

// The index counts from 0 but the message counts from 1: index 0, "appendChild" and "Node" give
// "Failed to execute 'appendChild': parameter 1 is not of type 'Node'."
void ThrowArgumentTypeError(size_t index,
                            const char* operation,
                            const char* type_name) {
  ThrowError(ScriptErrorType::kTypeError,
             CefString(std::string("Failed to execute '") + operation +
                       "': parameter " + std::to_string(index + 1) +
                       " is not of type '" + type_name + "'.")
                 .ToString16());
}

bool RequireArguments(const CefV8ValueList& arguments,
                      size_t count,
                      const char* operation,
                      const char* interface_name) {
  // Extra arguments pass. With count 2 and one argument given, the message ends "2 arguments
  // required, but only 1 present."
  if (arguments.size() >= count) {
    return true;
  }
  ThrowError(
      ScriptErrorType::kTypeError,
      CefString(std::string("Failed to execute '") + operation + "' on '" +
                interface_name + "': " + std::to_string(count) + " argument" +
                (count == 1 ? "" : "s") + " required, but only " +
                std::to_string(arguments.size()) + " present.")
          .ToString16());
  return false;
}

bool StringArgument(const CefV8ValueList& arguments,
                    size_t index,
                    std::u16string* text) {
  return ToDOMString(Argument(arguments, index), text);
}

bool NullableStringArgument(const CefV8ValueList& arguments,
                            size_t index,
                            std::optional<std::u16string>* text) {
  CefRefPtr<CefV8Value> value = Argument(arguments, index);
  if (IsNullish(value)) {
    text->reset();
    return true;
  }
  // Converted into a local first, so a failed conversion leaves the caller's text as it was.
  std::u16string converted;
  if (!ToDOMString(value, &converted)) {
    return false;
  }
  *text = std::move(converted);
  return true;
}

}  // namespace velto::renderer::dom
