/*
 * Gives script the EventTarget constructor and its three operations, whose bodies are the On
 * functions that take the target directly. Each one converts its arguments before it touches the
 * target, and returns null when a conversion fails. Adding and removing return null on success as
 * well, so null alone does not tell a failure. Adding makes a new ScriptEventListener around the
 * callback each time, so removing cannot compare listeners and instead searches the target's list
 * for one that holds the same script object.
 */
#include "platform/renderer/dom/bindings/event_target_binding.h"

#include <string>
#include <utility>
#include <variant>

#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/event_binding.h"
#include "platform/renderer/dom/bindings/script_event_listener.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/events/event_target.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

EventTarget& Self(ScriptWrappable* receiver) {
  // Unchecked: the receiver must already be known to be an EventTarget.
  return static_cast<EventTarget&>(*receiver);
}

// A member of the options dictionary, read as a boolean.
bool ReadFlag(const CefRefPtr<CefV8Value>& dictionary,
              const char* name,
              std::optional<bool>* flag) {
  CefRefPtr<CefV8Value> member;
  if (!GetDictionaryMember(dictionary, name, &member)) {
    return false;
  }
  // An undefined member leaves |flag| unset, which keeps it apart from an explicit false.
  if (!member->IsUndefined()) {
    *flag = ToBoolean(member);
  }
  return true;
}

// "Flatten more": a boolean is capture; an object a dictionary.
bool ReadAddOptions(const CefRefPtr<CefV8Value>& value,
                    AddEventListenerOptions* options) {
  // So true means capture, while undefined and null mean none.
  if (!value->IsObject()) {
    options->capture = ToBoolean(value);
    return true;
  }
  CefRefPtr<CefV8Value> dictionary;
  if (!ToDictionary(value, &dictionary)) {
    return false;
  }
  std::optional<bool> capture;
  std::optional<bool> once;
  // Script can observe the order of these reads through getters. The chain stops at the first one
  // that throws, and the later members are then not read.
  if (!ReadFlag(dictionary, "capture", &capture) ||
      !ReadFlag(dictionary, "once", &once) ||
      !ReadFlag(dictionary, "passive", &options->passive)) {
    return false;
  }
  // These two fall back to false; passive has no default here and may go on to the target unset.
  options->capture = capture.value_or(false);
  options->once = once.value_or(false);
  return true;
}

// Reads capture alone, since once and passive play no part in telling listeners apart; getters for
// them are not run.
bool ReadCapture(const CefRefPtr<CefV8Value>& value, bool* capture) {
  if (!value->IsObject()) {
    *capture = ToBoolean(value);
    return true;
  }
  CefRefPtr<CefV8Value> dictionary;
  std::optional<bool> flag;
  if (!ToDictionary(value, &dictionary) ||
      !ReadFlag(dictionary, "capture", &flag)) {
    return false;
  }
  *capture = flag.value_or(false);
  return true;
}

CefRefPtr<CefV8Value> AddEventListenerOperation(
    ScriptWrappable* self,
    const CefV8ValueList& arguments) {
  return AddEventListenerOn(Self(self), arguments);
}

CefRefPtr<CefV8Value> RemoveEventListenerOperation(
    ScriptWrappable* self,
    const CefV8ValueList& arguments) {
  return RemoveEventListenerOn(Self(self), arguments);
}

CefRefPtr<CefV8Value> DispatchEventOperation(ScriptWrappable* self,
                                             const CefV8ValueList& arguments) {
  return DispatchEventOn(Self(self), arguments);
}

const ScriptOperation kOperations[] = {
    {"addEventListener", 2, &AddEventListenerOperation},
    {"removeEventListener", 2, &RemoveEventListenerOperation},
    {"dispatchEvent", 1, &DispatchEventOperation},
};

CefRefPtr<ScriptWrappable> Construct(const CefV8ValueList& /*arguments*/) {
  return EventTarget::Create();
}

}  // namespace

const ScriptInterface kEventTargetInterface = {
    .name = "EventTarget",
    .constructor = &Construct,
    .operations = kOperations,
};

template <>
const ScriptInterface& InterfaceFor<EventTarget>() {
  return kEventTargetInterface;
}

CefRefPtr<CefV8Value> AddEventListenerOn(EventTarget& target,
                                         const CefV8ValueList& arguments) {
  if (!RequireArguments(arguments, 2, "addEventListener", "EventTarget")) {
    return nullptr;
  }
  std::u16string type;
  CefRefPtr<CefV8Value> callback;
  AddEventListenerOptions options;
  // The null callback is tested last on purpose: the type and the options are converted first, so
  // a getter that throws in the options still throws when the callback is null. Only after that
  // does the call end without adding anything.
  if (!StringArgument(arguments, 0, &type) ||
      !ToCallbackInterface(arguments[1], /*nullable=*/true, &callback) ||
      !ReadAddOptions(Argument(arguments, 2), &options) || !callback) {
    return nullptr;
  }
  CefRefPtr<ScriptEventListener> listener =
      ScriptEventListener::Create(&target, std::move(callback));
  if (listener) {
    // A duplicate is not added; this listener then goes, and with it the
    // value it held.
    target.AddEventListener(std::move(type), listener, options);
  }
  return nullptr;
}

CefRefPtr<CefV8Value> RemoveEventListenerOn(EventTarget& target,
                                            const CefV8ValueList& arguments) {
  if (!RequireArguments(arguments, 2, "removeEventListener", "EventTarget")) {
    return nullptr;
  }
  std::u16string type;
  CefRefPtr<CefV8Value> callback;
  bool capture = false;
  // As when adding, a null callback ends the call only after all the arguments have been
  // converted.
  if (!StringArgument(arguments, 0, &type) ||
      !ToCallbackInterface(arguments[1], /*nullable=*/true, &callback) ||
      !ReadCapture(Argument(arguments, 2), &capture) || !callback) {
    return nullptr;
  }
  for (const auto& entry : target.event_listener_list()) {
    // Null for other kinds of listener, such as an EventHandlerListener: passing the value of
    // el.onclick here does not remove the onclick handler.
    const auto* listener =
        dynamic_cast<const ScriptEventListener*>(entry->callback.get());
    if (!entry->removed && entry->type == type && entry->capture == capture &&
        listener) {
      CefRefPtr<CefV8Value> held = listener->callback();
      // This is identity, not likeness: a new function literal with the same text as the one added
      // matches nothing.
      if (held && held->IsSame(callback)) {
        target.RemoveEventListener(type, listener, capture);
        // Duplicates are not added, so no second match is expected, and the list has just been
        // changed under this loop, which must not go on.
        break;
      }
    }
  }
  return nullptr;
}

CefRefPtr<CefV8Value> DispatchEventOn(EventTarget& target,
                                      const CefV8ValueList& arguments) {
  Event* event = ArgumentAs<Event>(arguments, 0, "dispatchEvent");
  if (!event) {
    return nullptr;
  }
  // The event and its wrapper stay while its listeners run, however they
  // drop it.
  CefRefPtr<Event> hold(event);
  // Script gets false when the event was canceled, as by a listener that called preventDefault on
  // a cancelable event, and true otherwise.
  switch (target.DispatchEvent(*event)) {
    case DispatchEventResult::kNotCanceled:
      return CefV8Value::CreateBool(true);
    case DispatchEventResult::kCanceled:
      return CefV8Value::CreateBool(false);
    case DispatchEventResult::kInvalidState:
      ThrowIfError(DomException(
          DomExceptionName::kInvalidStateError,
          "Failed to execute 'dispatchEvent' on 'EventTarget': The event is "
          "already being dispatched or has not been initialized."));
      return nullptr;
  }
  return nullptr;
}

}  // namespace velto::renderer::dom
