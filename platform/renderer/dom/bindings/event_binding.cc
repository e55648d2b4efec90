/*
 * Describes Event, CustomEvent, ErrorEvent and BeforeUnloadEvent to the script engine through
 * tables of attributes, operations and constants, which the interface descriptors near the end tie
 * to their constructors. A constructor parses its arguments with the shared readers at the bottom,
 * creates the native event, and returns null if a conversion failed. A script value passed as a
 * detail or error is kept on the event's wrapper by ScriptEngine, while the native event carries a
 * HeldDetail with the value's id. The event must therefore exist and be wrapped before a value can
 * be held. For an existing native event, EventInterfaceOf picks the descriptor by its kind.
 */
#include "platform/renderer/dom/bindings/event_binding.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderer/dom/bindings/ui_event_binding.h"
#include "platform/renderer/dom/events/before_unload_event.h"
#include "platform/renderer/dom/events/custom_event.h"
#include "platform/renderer/dom/events/error_event.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// DOMHighResTimeStamps count from the process's first use of the DOM's
// events; there is no per-window time origin yet.
std::chrono::steady_clock::time_point TimeOrigin() {
  // The static local is initialised on the first call alone, so later calls measure from the same
  // point.
  static const auto origin = std::chrono::steady_clock::now();
  return origin;
}

// The cast is unchecked: the tables that use it must be attached only to interfaces whose
// receivers are Events.
Event& Self(ScriptWrappable* receiver) {
  return static_cast<Event&>(*receiver);
}

// A CustomEvent's detail: the id of the value its wrapper holds.
class HeldDetail : public EventScriptValue {
 public:
  // Zero means that no value is held; the error getter tests for it before asking the engine.
  uint32_t id = 0;
};

// The type is converted before the dictionary's flags are read, and the first failure ends the
// construction with a null result.
CefRefPtr<ScriptWrappable> ConstructEvent(const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  EventInit init;
  if (!ReadEventConstructorArguments(arguments, "Event", &type, &dictionary) ||
      !ReadEventInit(dictionary, &init)) {
    return nullptr;
  }
  return Event::Create(std::move(type), init);
}

// Holds |detail| on |event|'s wrapper in the current context, made now if
// it was not.
std::shared_ptr<HeldDetail> HoldDetail(CustomEvent& event,
                                       const CefRefPtr<CefV8Value>& detail) {
  // A null or undefined detail takes no slot on the wrapper. The getter answers null when there is
  // no HeldDetail, so both read back as null.
  if (IsNullish(detail)) {
    return nullptr;
  }
  ScriptEngine* engine = ScriptEngine::Current();
  // Wrapping has to come first, because HoldValue stores the value on the wrapper and hands back
  // the id by which it is found again.
  engine->Wrap(&event, kCustomEventInterface);
  auto held = std::make_shared<HeldDetail>();
  held->id = engine->HoldValue(&event, detail);
  return held;
}

// A detail can be held only for an event that exists, so the event is created without one.
// InitCustomEvent then runs with the event's own type and flags to attach the detail, leaving the
// rest as constructed.
CefRefPtr<ScriptWrappable> ConstructCustomEvent(
    const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  CustomEventInit init;
  CefRefPtr<CefV8Value> detail;
  // The members shared with Event are read before detail, and the chain stops at the first
  // failure, before an event has been created.
  if (!ReadEventConstructorArguments(arguments, "CustomEvent", &type,
                                     &dictionary) ||
      !ReadEventInit(dictionary, &init) ||
      !GetDictionaryMember(dictionary, "detail", &detail)) {
    return nullptr;
  }
  CefRefPtr<CustomEvent> event = CustomEvent::Create(std::move(type), init);
  if (std::shared_ptr<HeldDetail> held = HoldDetail(*event, detail)) {
    event->InitCustomEvent(event->type(), event->bubbles(), event->cancelable(),
                           std::move(held));
  }
  return event;
}

// ErrorEventInit's members past EventInit's.
bool ReadErrorEventInit(const CefRefPtr<CefV8Value>& dictionary,
                        ErrorEventInit* init,
                        CefRefPtr<CefV8Value>* error) {
  CefRefPtr<CefV8Value> member;
  // Pairing names with pointers into init lets one loop fill both strings. An undefined member
  // leaves the default that init already has.
  for (auto [name, text] : {std::pair{"message", &init->message},
                            std::pair{"filename", &init->filename}}) {
    if (!GetDictionaryMember(dictionary, name, &member)) {
      return false;
    }
    if (!member->IsUndefined() && !ToText(member, text)) {
      return false;
    }
  }
  for (auto [name, number] :
       {std::pair{"lineno", &init->lineno}, std::pair{"colno", &init->colno}}) {
    double value = 0;
    if (!GetDictionaryMember(dictionary, name, &member)) {
      return false;
    }
    if (!member->IsUndefined()) {
      // The number is reduced to a 32-bit integer before it is stored, so a lineno of 12.7 becomes
      // 12.
      if (!ToNumber(member, &value)) {
        return false;
      }
      *number = static_cast<int>(ToUint32(value));
    }
  }
  // The error is handed back unconverted, since it may be any script value and can't be held until
  // the event exists.
  return GetDictionaryMember(dictionary, "error", error);
}

CefRefPtr<ScriptWrappable> ConstructErrorEvent(
    const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  ErrorEventInit init;
  CefRefPtr<CefV8Value> error;
  if (!ReadEventConstructorArguments(arguments, "ErrorEvent", &type,
                                     &dictionary) ||
      !ReadEventInit(dictionary, &init) ||
      !ReadErrorEventInit(dictionary, &init, &error)) {
    return nullptr;
  }
  // The holder goes into init empty, with id 0, and a second reference stays here. Once the event
  // exists, the id is written through that reference, so the event sees it without being
  // initialised again. This depends on the event keeping the same shared object, not a copy of it.
  auto held = std::make_shared<HeldDetail>();
  init.error = held;
  CefRefPtr<ErrorEvent> event = ErrorEvent::Create(std::move(type), init);
  // Only undefined counts as no error. A null error is held like other values and so stays
  // distinct from undefined, unlike a CustomEvent's detail.
  if (error && !error->IsUndefined()) {
    ScriptEngine* engine = ScriptEngine::Current();
    engine->Wrap(event.get(), kErrorEventInterface);
    held->id = engine->HoldValue(event.get(), error);
  }
  return event;
}

CefRefPtr<CefV8Value> Bool(bool value) {
  return CefV8Value::CreateBool(value);
}

// An entry has a name, a getter and, for cancelBubble and returnValue, a setter as well.
const ScriptAttribute kEventAttributes[] = {
    {"type", [](ScriptWrappable* self) { return ToScript(Self(self).type()); }},
    {"target",
     [](ScriptWrappable* self) { return ToScript(Self(self).target()); }},
    {"srcElement",
     [](ScriptWrappable* self) { return ToScript(Self(self).src_element()); }},
    {"currentTarget",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).current_target());
     }},
    {"eventPhase",
     [](ScriptWrappable* self) {
       // The enum's numeric value goes straight to script, so it has to agree with
       // kEventConstants, where for example AT_TARGET is 2.
       return CefV8Value::CreateInt(static_cast<int>(Self(self).event_phase()));
     }},
    {"bubbles",
     [](ScriptWrappable* self) { return Bool(Self(self).bubbles()); }},
    {"cancelable",
     [](ScriptWrappable* self) { return Bool(Self(self).cancelable()); }},
    {"defaultPrevented",
     [](ScriptWrappable* self) {
       return Bool(Self(self).default_prevented());
     }},
    {"composed",
     [](ScriptWrappable* self) { return Bool(Self(self).composed()); }},
    {"isTrusted",
     [](ScriptWrappable* self) { return Bool(Self(self).is_trusted()); }},
    {"timeStamp",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateDouble(Self(self).TimeStamp(TimeOrigin()));
     }},
    {"cancelBubble",
     [](ScriptWrappable* self) { return Bool(Self(self).cancel_bubble()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       Self(self).set_cancel_bubble(ToBoolean(value));
     }},
    {"returnValue",
     [](ScriptWrappable* self) { return Bool(Self(self).return_value()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       Self(self).set_return_value(ToBoolean(value));
     }},
};

const ScriptOperation kEventOperations[] = {
    {"composedPath", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       // The vector holds references, which keep the targets alive while the array is filled.
       // Script gets a new array on each call, so changing it doesn't alter the event's path.
       std::vector<CefRefPtr<EventTarget>> path = Self(self).ComposedPath();
       CefRefPtr<CefV8Value> array =
           CefV8Value::CreateArray(static_cast<int>(path.size()));
       for (size_t i = 0; i < path.size(); ++i) {
         array->SetValue(static_cast<int>(i), ToScript(path[i].get()));
       }
       return array;
     }},
    {"stopPropagation", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       Self(self).StopPropagation();
       return CefRefPtr<CefV8Value>();
     }},
    {"stopImmediatePropagation", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       Self(self).StopImmediatePropagation();
       return CefRefPtr<CefV8Value>();
     }},
    {"preventDefault", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       Self(self).PreventDefault();
       return CefRefPtr<CefV8Value>();
     }},
    {"initEvent", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string type;
       // If the type is missing or can't be converted, the event is left as it was.
       if (!RequireArguments(arguments, 1, "initEvent", "Event") ||
           !StringArgument(arguments, 0, &type)) {
         return CefRefPtr<CefV8Value>();
       }
       // Only the type is required, so these two indexes may lie past the end of the list;
       // Argument is relied on to cope with that.
       Self(self).InitEvent(std::move(type), ToBoolean(Argument(arguments, 1)),
                            ToBoolean(Argument(arguments, 2)));
       return CefRefPtr<CefV8Value>();
     }},
};

// These values mirror the event phase enum that the eventPhase getter casts to an integer; change
// them together.
const ScriptConstant kEventConstants[] = {
    {"NONE", 0},
    {"CAPTURING_PHASE", 1},
    {"AT_TARGET", 2},
    {"BUBBLING_PHASE", 3},
};

CustomEvent& AsCustomEvent(ScriptWrappable* receiver) {
  return static_cast<CustomEvent&>(*receiver);
}

const ScriptAttribute kCustomEventAttributes[] = {
    {"detail",
     [](ScriptWrappable* self) {
       // The event knows its detail only as an EventScriptValue. The downcast holds as long as
       // details are set as HeldDetail, as HoldDetail does, so another source of details would
       // have to use the same type.
       const auto* held =
           static_cast<const HeldDetail*>(AsCustomEvent(self).detail().get());
       CefRefPtr<CefV8Value> value =
           held ? ScriptEngine::Current()->GetHeldValue(self, held->id)
                : nullptr;
       return value ? value : CefV8Value::CreateNull();
     }},
};

const ScriptOperation kCustomEventOperations[] = {
    {"initCustomEvent", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string type;
       if (!RequireArguments(arguments, 1, "initCustomEvent", "CustomEvent") ||
           !StringArgument(arguments, 0, &type)) {
         return CefRefPtr<CefV8Value>();
       }
       CustomEvent& event = AsCustomEvent(self);
       // An event being dispatched ignores the call. The test comes before the release below, so
       // listeners still to run find the old detail in place.
       if (event.dispatch_flag()) {
         return CefRefPtr<CefV8Value>();
       }
       // The old id must be read and released before InitCustomEvent replaces the HeldDetail,
       // since the id is the way to reach the value. Otherwise the wrapper would go on holding a
       // value that nothing can read.
       const auto* old = static_cast<const HeldDetail*>(event.detail().get());
       if (old) {
         ScriptEngine::Current()->ReleaseHeldValue(self, old->id);
       }
       // A nullish fourth argument makes HoldDetail return null, which clears the previous detail.
       event.InitCustomEvent(std::move(type), ToBoolean(Argument(arguments, 1)),
                             ToBoolean(Argument(arguments, 2)),
                             HoldDetail(event, Argument(arguments, 3)));
       return CefRefPtr<CefV8Value>();
     }},
};

ErrorEvent& AsErrorEvent(ScriptWrappable* receiver) {
  return static_cast<ErrorEvent&>(*receiver);
}

const ScriptAttribute kErrorEventAttributes[] = {
    {"message",
     [](ScriptWrappable* self) {
       return ToScript(AsErrorEvent(self).message());
     }},
    {"filename",
     [](ScriptWrappable* self) {
       return ToScript(AsErrorEvent(self).filename());
     }},
    {"lineno",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsErrorEvent(self).lineno());
     }},
    {"colno",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsErrorEvent(self).colno());
     }},
    {"error",
     [](ScriptWrappable* self) {
       const auto* held =
           static_cast<const HeldDetail*>(AsErrorEvent(self).error().get());
       // Both a missing holder and an id of 0 mean that no error was given, and the getter then
       // answers undefined, where CustomEvent's detail answers null.
       CefRefPtr<CefV8Value> value =
           held && held->id
               ? ScriptEngine::Current()->GetHeldValue(self, held->id)
               : nullptr;
       return value ? value : CefV8Value::CreateUndefined();
     }},
};

// Replaces the boolean returnValue of the parent Event interface with a text one for this kind of
// event.
const ScriptAttribute kBeforeUnloadEventAttributes[] = {
    {"returnValue",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<BeforeUnloadEvent&>(*self).return_value());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // If the conversion to text fails, the earlier return value stays.
       if (ToText(value, &text)) {
         static_cast<BeforeUnloadEvent&>(*self).set_return_value(
             std::move(text));
       }
     }},
};

// Holds a pointer because the descriptors are defined further down or in another binding; taking
// their addresses doesn't depend on the order in which they are initialised.
struct EventInterfaceEntry {
  EventInterface kind;
  const ScriptInterface* interface;
};

// The interface of each kind of event: one line each.
const EventInterfaceEntry kEventInterfaces[] = {
    {EventInterface::kEvent, &kEventInterface},
    {EventInterface::kCustomEvent, &kCustomEventInterface},
    {EventInterface::kErrorEvent, &kErrorEventInterface},
    {EventInterface::kBeforeUnloadEvent, &kBeforeUnloadEventInterface},
    {EventInterface::kUIEvent, &kUiEventInterface},
    {EventInterface::kMouseEvent, &kMouseEventInterface},
    {EventInterface::kKeyboardEvent, &kKeyboardEventInterface},
    {EventInterface::kFocusEvent, &kFocusEventInterface},
};

}  // namespace

const ScriptInterface kEventInterface = {
    .name = "Event",
    .constructor = &ConstructEvent,
    .constructor_length = 1,
    .operations = kEventOperations,
    .attributes = kEventAttributes,
    .constants = kEventConstants,
};

// The parent link supplies Event's members, so the tables here list just what CustomEvent adds.
const ScriptInterface kCustomEventInterface = {
    .name = "CustomEvent",
    .parent = &kEventInterface,
    .constructor = &ConstructCustomEvent,
    .constructor_length = 1,
    .operations = kCustomEventOperations,
    .attributes = kCustomEventAttributes,
};

const ScriptInterface kErrorEventInterface = {
    .name = "ErrorEvent",
    .parent = &kEventInterface,
    .constructor = &ConstructErrorEvent,
    .constructor_length = 1,
    .attributes = kErrorEventAttributes,
};

// No constructor is given, unlike the three interfaces above; such events come from native code
// and reach this descriptor through EventInterfaceOf.
const ScriptInterface kBeforeUnloadEventInterface = {
    .name = "BeforeUnloadEvent",
    .parent = &kEventInterface,
    .attributes = kBeforeUnloadEventAttributes,
};

// Gives the base descriptor for the static type Event; use EventInterfaceOf when the actual kind
// of an event matters.
template <>
const ScriptInterface& InterfaceFor<Event>() {
  return kEventInterface;
}

// Compares the event's kind with the table entries in turn. A new kind needs a line in
// kEventInterfaces, or its own attributes won't be exposed.
const ScriptInterface& EventInterfaceOf(const Event& event) {
  for (const EventInterfaceEntry& entry : kEventInterfaces) {
    if (entry.kind == event.interface()) {
      return *entry.interface;
    }
  }
  // An event of an interface not exposed yet reads as an Event.
  return kEventInterface;
}

// An absent member sets the flag to false, overwriting whatever it held. Other values follow
// script truthiness: 0 gives false, while the string "no" gives true. False is returned only when
// reading the member fails, and the flag is then untouched.
bool ReadDictionaryBoolean(const CefRefPtr<CefV8Value>& dictionary,
                           const char* name,
                           bool* flag) {
  CefRefPtr<CefV8Value> member;
  if (!GetDictionaryMember(dictionary, name, &member)) {
    return false;
  }
  *flag = !member->IsUndefined() && ToBoolean(member);
  return true;
}

// Checks the argument count, then converts the type, then the optional dictionary, stopping at the
// first failure. The outputs are meaningful only when this returns true.
bool ReadEventConstructorArguments(const CefV8ValueList& arguments,
                                   const char* interface_name,
                                   std::u16string* type,
                                   CefRefPtr<CefV8Value>* dictionary) {
  return RequireArguments(arguments, 1, "constructor", interface_name) &&
         StringArgument(arguments, 0, type) &&
         ToDictionary(Argument(arguments, 1), dictionary);
}

// The flags are written one by one, so a failure part way leaves the earlier ones changed; callers
// drop init when this returns false. Derived events call this first and then read their own
// members from the same dictionary.
bool ReadEventInit(const CefRefPtr<CefV8Value>& dictionary, EventInit* init) {
  return ReadDictionaryBoolean(dictionary, "bubbles", &init->bubbles) &&
         ReadDictionaryBoolean(dictionary, "cancelable", &init->cancelable) &&
         ReadDictionaryBoolean(dictionary, "composed", &init->composed);
}

}  // namespace velto::renderer::dom
