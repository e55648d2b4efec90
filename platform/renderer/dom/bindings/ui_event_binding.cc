/*
 * Exposes UI, mouse, keyboard and focus events to script. The interface tables at the end tie each
 * event's constructor, getters and operations together and name a parent, so that view, detail and
 * which are defined once, on UIEvent. Constructors read an init dictionary member by member into
 * an init struct and stop at the first reader that fails. The older init operations take the same
 * kind of data as positional arguments and apply it to an existing event.
 */
#include "platform/renderer/dom/bindings/ui_event_binding.h"

#include <string>
#include <utility>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/bindings/document_context.h"
#include "platform/renderer/dom/bindings/event_binding.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/events/focus_event.h"
#include "platform/renderer/dom/events/keyboard_event.h"
#include "platform/renderer/dom/events/mouse_event.h"
#include "platform/renderer/dom/events/ui_event.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// "EventTarget?" (and a view's "Window?"): a wrapper, or the context's
// window, which script sees as the global.
bool ToTarget(const CefRefPtr<CefV8Value>& value,
              bool window_only,
              const char* member,
              CefRefPtr<EventTarget>* target) {
  *target = nullptr;
  // No value, null and undefined all mean "no target": that is a success, with the target left
  // null.
  if (!value || IsNullish(value)) {
    return true;
  }
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<CefV8Context> context = engine->GetCurrentContext();
  DocumentContext* document_context =
      context ? DocumentContext::ForContext(*context) : nullptr;
  // The window is compared by identity before any unwrapping, since script holds it as the
  // context's global and not as an EventTarget wrapper. Only the current context's own window is
  // matched here.
  if (document_context && document_context->window().global() &&
      document_context->window().global()->IsSame(value)) {
    *target = &document_context->window();
    return true;
  }
  // With window_only set, other targets are not even tried: an element given as "view" falls
  // through to the TypeError.
  if (!window_only) {
    if (ScriptWrappable* object =
            engine->Unwrap(value, kEventTargetInterface)) {
      *target = static_cast<EventTarget*>(object);
      return true;
    }
  }
  // For a bad "view" this reads "Failed to read the 'view' property: The provided value is not of
  // type 'Window'." The init operations pass a member name too, so they produce the same wording
  // for a positional argument.
  ThrowError(ScriptErrorType::kTypeError,
             u"Failed to read the '" + UTF8ToUTF16(member) +
                 u"' property: The provided value is not of type '" +
                 (window_only ? u"Window" : u"EventTarget") + u"'.");
  return false;
}

// The readers below use the member without a null check, so they depend on success giving a real
// value, with undefined standing for an absent member.
bool ReadMember(const CefRefPtr<CefV8Value>& dictionary,
                const char* name,
                CefRefPtr<CefV8Value>* member) {
  return GetDictionaryMember(dictionary, name, member);
}

bool ReadDouble(const CefRefPtr<CefV8Value>& dictionary,
                const char* name,
                double* number) {
  CefRefPtr<CefV8Value> member;
  if (!ReadMember(dictionary, name, &member)) {
    return false;
  }
  // An absent member counts as success and leaves the number untouched, so the default already in
  // the init struct survives.
  return member->IsUndefined() || ToNumber(member, number);
}

template <typename Integer>
bool ReadInteger(const CefRefPtr<CefV8Value>& dictionary,
                 const char* name,
                 Integer* integer) {
  // Starts at 0 and is always stored on success, so unlike ReadDouble an absent member writes 0
  // over whatever the integer held. A fraction is cut off by ToInt32 (1.9 gives 1), and the cast
  // then narrows to the field's type: 65537 becomes 1 in an unsigned 16-bit field.
  double number = 0;
  if (!ReadDouble(dictionary, name, &number)) {
    return false;
  }
  *integer = static_cast<Integer>(ToInt32(number));
  return true;
}

bool ReadText(const CefRefPtr<CefV8Value>& dictionary,
              const char* name,
              std::u16string* text) {
  CefRefPtr<CefV8Value> member;
  if (!ReadMember(dictionary, name, &member)) {
    return false;
  }
  // As in ReadDouble, undefined keeps the text already there; it is not turned into the word
  // "undefined".
  return member->IsUndefined() || ToText(member, text);
}

bool ReadTargetMember(const CefRefPtr<CefV8Value>& dictionary,
                      const char* name,
                      bool window_only,
                      CefRefPtr<EventTarget>* target) {
  CefRefPtr<CefV8Value> member;
  // The member's name is passed on for the error message. An absent member reaches ToTarget as
  // undefined and so ends as a null target.
  return ReadMember(dictionary, name, &member) &&
         ToTarget(member, window_only, name, target);
}

bool ReadUiEventInit(const CefRefPtr<CefV8Value>& dictionary,
                     UIEventInit* init) {
  // The members shared by all events are read first, then those of UIEvent, and the callers add
  // their own after that. Reading a member can run a getter in the page, so this order can be
  // observed by script.
  return ReadEventInit(dictionary, init) &&
         ReadTargetMember(dictionary, "view", true, &init->view) &&
         ReadInteger(dictionary, "detail", &init->detail);
}

bool ReadModifiers(const CefRefPtr<CefV8Value>& dictionary,
                   EventModifiers* modifiers) {
  // Pairs each dictionary name with a pointer to the flag it fills, so one loop serves them all:
  // for "altKey" it writes modifiers->alt_key. A new modifier needs a row here, and also an entry
  // in the attribute macro below if script is to read it as a property.
  const struct {
    const char* name;
    bool EventModifiers::*flag;
  } kMembers[] = {
      {"ctrlKey", &EventModifiers::ctrl_key},
      {"shiftKey", &EventModifiers::shift_key},
      {"altKey", &EventModifiers::alt_key},
      {"metaKey", &EventModifiers::meta_key},
      {"modifierAltGraph", &EventModifiers::modifier_alt_graph},
      {"modifierCapsLock", &EventModifiers::modifier_caps_lock},
      {"modifierFn", &EventModifiers::modifier_fn},
      {"modifierFnLock", &EventModifiers::modifier_fn_lock},
      {"modifierHyper", &EventModifiers::modifier_hyper},
      {"modifierNumLock", &EventModifiers::modifier_num_lock},
      {"modifierScrollLock", &EventModifiers::modifier_scroll_lock},
      {"modifierSuper", &EventModifiers::modifier_super},
      {"modifierSymbol", &EventModifiers::modifier_symbol},
      {"modifierSymbolLock", &EventModifiers::modifier_symbol_lock},
  };
  for (const auto& member : kMembers) {
    // A failure part way leaves the earlier flags already written. The constructors then return
    // without using the init struct, so the half-filled state goes nowhere.
    if (!ReadDictionaryBoolean(dictionary, member.name,
                               &(modifiers->*member.flag))) {
      return false;
    }
  }
  return true;
}

CefRefPtr<ScriptWrappable> ConstructUiEvent(const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  UIEventInit init;
  // The type and dictionary must be read first, since the second reader works on the dictionary
  // the first one fills in. Null is returned without raising anything here: the error is left to
  // the reader that failed.
  if (!ReadEventConstructorArguments(arguments, "UIEvent", &type,
                                     &dictionary) ||
      !ReadUiEventInit(dictionary, &init)) {
    return nullptr;
  }
  return UIEvent::Create(std::move(type), init);
}

CefRefPtr<ScriptWrappable> ConstructMouseEvent(
    const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  // One struct is passed as UIEventInit for the shared members and as EventModifiers for the
  // flags, so it gathers everything Create needs.
  MouseEventInit init;
  // The || chain fixes the order of reading and skips the rest after a failure. Coordinates go
  // through ReadDouble and keep their fractions, while button and buttons become integers. The
  // false for relatedTarget lets it be any event target, the window included, whereas view accepts
  // the window alone.
  if (!ReadEventConstructorArguments(arguments, "MouseEvent", &type,
                                     &dictionary) ||
      !ReadUiEventInit(dictionary, &init) ||
      !ReadModifiers(dictionary, &init) ||
      !ReadDouble(dictionary, "screenX", &init.screen_x) ||
      !ReadDouble(dictionary, "screenY", &init.screen_y) ||
      !ReadDouble(dictionary, "clientX", &init.client_x) ||
      !ReadDouble(dictionary, "clientY", &init.client_y) ||
      !ReadDouble(dictionary, "movementX", &init.movement_x) ||
      !ReadDouble(dictionary, "movementY", &init.movement_y) ||
      !ReadInteger(dictionary, "button", &init.button) ||
      !ReadInteger(dictionary, "buttons", &init.buttons) ||
      !ReadTargetMember(dictionary, "relatedTarget", false,
                        &init.related_target)) {
    return nullptr;
  }
  return MouseEvent::Create(std::move(type), init);
}

CefRefPtr<ScriptWrappable> ConstructKeyboardEvent(
    const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  // When absent, key, code, repeat and isComposing are left to their own readers, while location,
  // charCode and keyCode go through ReadInteger and become 0.
  KeyboardEventInit init;
  if (!ReadEventConstructorArguments(arguments, "KeyboardEvent", &type,
                                     &dictionary) ||
      !ReadUiEventInit(dictionary, &init) ||
      !ReadModifiers(dictionary, &init) ||
      !ReadText(dictionary, "key", &init.key) ||
      !ReadText(dictionary, "code", &init.code) ||
      !ReadInteger(dictionary, "location", &init.location) ||
      !ReadDictionaryBoolean(dictionary, "repeat", &init.repeat) ||
      !ReadDictionaryBoolean(dictionary, "isComposing", &init.is_composing) ||
      !ReadInteger(dictionary, "charCode", &init.char_code) ||
      !ReadInteger(dictionary, "keyCode", &init.key_code)) {
    return nullptr;
  }
  return KeyboardEvent::Create(std::move(type), init);
}

CefRefPtr<ScriptWrappable> ConstructFocusEvent(
    const CefV8ValueList& arguments) {
  std::u16string type;
  CefRefPtr<CefV8Value> dictionary;
  FocusEventInit init;
  // Reads no modifiers: beyond the UIEvent members, a focus event adds just the related target.
  if (!ReadEventConstructorArguments(arguments, "FocusEvent", &type,
                                     &dictionary) ||
      !ReadUiEventInit(dictionary, &init) ||
      !ReadTargetMember(dictionary, "relatedTarget", false,
                        &init.related_target)) {
    return nullptr;
  }
  return FocusEvent::Create(std::move(type), init);
}

// This cast and the two below check nothing at run time. They depend on the engine calling a
// table's entries only with a receiver of that interface, so a getter must use the cast that
// matches the table it sits in.
UIEvent& AsUi(ScriptWrappable* receiver) {
  return static_cast<UIEvent&>(*receiver);
}
MouseEvent& AsMouse(ScriptWrappable* receiver) {
  return static_cast<MouseEvent&>(*receiver);
}
KeyboardEvent& AsKeyboard(ScriptWrappable* receiver) {
  return static_cast<KeyboardEvent&>(*receiver);
}

// A missing or undefined argument gives the empty string, which is how optional text arguments get
// their default.
std::u16string TextArgument(const CefV8ValueList& arguments, size_t index) {
  std::u16string text;
  if (index < arguments.size() && !arguments[index]->IsUndefined()) {
    ToText(arguments[index], &text);
  }
  return text;
}

// A missing argument gives 0. The value stays a double, and callers that need an integer apply
// ToInt32 or ToUint32 themselves.
double NumberArgument(const CefV8ValueList& arguments, size_t index) {
  double number = 0;
  if (index < arguments.size()) {
    ToNumber(arguments[index], &number);
  }
  return number;
}

// Follows script truthiness, so any value is accepted: the string "false" counts as true, and 0 as
// false.
bool FlagArgument(const CefV8ValueList& arguments, size_t index) {
  return ToBoolean(Argument(arguments, index));
}

// Inherited by the mouse, keyboard and focus interfaces through their parent, so these getters
// also run on those events and must stay valid for each of them.
const ScriptAttribute kUiEventAttributes[] = {
    {"view", [](ScriptWrappable* self) { return ToScript(AsUi(self).view()); }},
    {"detail",
     [](ScriptWrappable* self) { return ToScriptNumber(AsUi(self).detail()); }},
    {"which",
     [](ScriptWrappable* self) { return ToScriptNumber(AsUi(self).which()); }},
};

const ScriptOperation kUiEventOperations[] = {
    {"initUIEvent", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string type;
       CefRefPtr<EventTarget> view;
       // Only the type is required. After it come bubbles, cancelable, view and detail, so
       // initUIEvent("click") sets both flags to false, the view to null and the detail to 0.
       if (!RequireArguments(arguments, 1, "initUIEvent", "UIEvent") ||
           !StringArgument(arguments, 0, &type) ||
           !ToTarget(Argument(arguments, 3), true, "view", &view)) {
         return CefRefPtr<CefV8Value>();
       }
       // Reached only after the type and view have been accepted, so a wrong view leaves the event
       // as it was.
       AsUi(self).InitUIEvent(std::move(type), FlagArgument(arguments, 1),
                              FlagArgument(arguments, 2), view,
                              ToInt32(NumberArgument(arguments, 4)));
       // The typed empty pointer, used on both paths, gives the lambda one return type, the same
       // as ModifierState has in the other operation tables.
       return CefRefPtr<CefV8Value>();
     }},
};

// One body for the two event classes that have GetModifierState; T picks the class to cast to. It
// must match the table the instance is placed in, as the cast is unchecked.
template <typename T>
CefRefPtr<CefV8Value> ModifierState(ScriptWrappable* self,
                                    const CefV8ValueList& arguments) {
  std::u16string key;
  if (!RequireArguments(arguments, 1, "getModifierState", "Event") ||
      !StringArgument(arguments, 0, &key)) {
    return nullptr;
  }
  return CefV8Value::CreateBool(static_cast<T&>(*self).GetModifierState(key));
}

// Expands to four attribute entries without a trailing comma, so the table using it adds one. As
// is the function that casts the receiver to the event class. The other ten flags that
// ReadModifiers fills get no property here.
#define VELTO_MODIFIER_ATTRIBUTES(As)                                   \
  {"ctrlKey",                                                           \
   [](ScriptWrappable* self) {                                          \
     return CefV8Value::CreateBool(As(self).modifiers().ctrl_key);      \
   }},                                                                  \
      {"shiftKey",                                                      \
       [](ScriptWrappable* self) {                                      \
         return CefV8Value::CreateBool(As(self).modifiers().shift_key); \
       }},                                                              \
      {"altKey",                                                        \
       [](ScriptWrappable* self) {                                      \
         return CefV8Value::CreateBool(As(self).modifiers().alt_key);   \
       }},                                                              \
  {                                                                     \
    "metaKey", [](ScriptWrappable* self) {                              \
      return CefV8Value::CreateBool(As(self).modifiers().meta_key);     \
    }                                                                   \
  }

// View, detail and which are not repeated, as they come from the parent interface.
const ScriptAttribute kMouseEventAttributes[] = {
    VELTO_MODIFIER_ATTRIBUTES(AsMouse),
    {"screenX",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).screen_x());
     }},
    {"screenY",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).screen_y());
     }},
    {"clientX",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).client_x());
     }},
    {"clientY",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).client_y());
     }},
    {"pageX",
     [](ScriptWrappable* self) {
       // The page and offset coordinates have no counterpart among the members ConstructMouseEvent
       // reads; the getters ask the event for them.
       return ToScriptNumber(AsMouse(self).page_x());
     }},
    {"pageY",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).page_y());
     }},
    {"offsetX",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).offset_x());
     }},
    {"offsetY",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).offset_y());
     }},
    {"x",
     [](ScriptWrappable* self) {
       // Plain aliases: x and y read the same values as clientX and clientY, so the pairs cannot
       // drift apart.
       return ToScriptNumber(AsMouse(self).client_x());
     }},
    {"y",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).client_y());
     }},
    {"movementX",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).movement_x());
     }},
    {"movementY",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).movement_y());
     }},
    {"button",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).button());
     }},
    {"buttons",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsMouse(self).buttons());
     }},
    {"relatedTarget",
     [](ScriptWrappable* self) {
       // Converted through ToScript, so no related target reads as null, and a window comes back
       // as its global.
       return ToScript(AsMouse(self).related_target());
     }},
};

const ScriptOperation kMouseEventOperations[] = {
    {"getModifierState", 1, &ModifierState<MouseEvent>},
    {"initMouseEvent", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string type;
       CefRefPtr<EventTarget> view;
       CefRefPtr<EventTarget> related;
       // Both targets are checked before the event is changed. They sit far apart in the list,
       // view at position 3 and relatedTarget at 14, and leaving either out gives null.
       if (!RequireArguments(arguments, 1, "initMouseEvent", "MouseEvent") ||
           !StringArgument(arguments, 0, &type) ||
           !ToTarget(Argument(arguments, 3), true, "view", &view) ||
           !ToTarget(Argument(arguments, 14), false, "relatedTarget",
                     &related)) {
         return CefRefPtr<CefV8Value>();
       }
       // Positions 5 to 8 are the screen and client coordinates. Positions 9 to 12 are, in the
       // standard signature, ctrl, alt, shift and meta, which is not the order of the attribute
       // macro, so take care when moving them. The button is cut to 16 bits with its sign: 65535
       // arrives as -1.
       AsMouse(self).InitMouseEvent(
           std::move(type), FlagArgument(arguments, 1),
           FlagArgument(arguments, 2), view,
           ToInt32(NumberArgument(arguments, 4)), NumberArgument(arguments, 5),
           NumberArgument(arguments, 6), NumberArgument(arguments, 7),
           NumberArgument(arguments, 8), FlagArgument(arguments, 9),
           FlagArgument(arguments, 10), FlagArgument(arguments, 11),
           FlagArgument(arguments, 12),
           static_cast<int16_t>(ToInt32(NumberArgument(arguments, 13))),
           related);
       return CefRefPtr<CefV8Value>();
     }},
};

// CharCode and keyCode are read from the keyboard event itself, while which is inherited from
// UIEvent.
const ScriptAttribute kKeyboardEventAttributes[] = {
    VELTO_MODIFIER_ATTRIBUTES(AsKeyboard),
    {"key",
     [](ScriptWrappable* self) { return ToScript(AsKeyboard(self).key()); }},
    {"code",
     [](ScriptWrappable* self) { return ToScript(AsKeyboard(self).code()); }},
    {"location",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsKeyboard(self).location());
     }},
    {"repeat",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateBool(AsKeyboard(self).repeat());
     }},
    {"isComposing",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateBool(AsKeyboard(self).is_composing());
     }},
    {"charCode",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsKeyboard(self).char_code());
     }},
    {"keyCode",
     [](ScriptWrappable* self) {
       return ToScriptNumber(AsKeyboard(self).key_code());
     }},
};

#undef VELTO_MODIFIER_ATTRIBUTES

const ScriptOperation kKeyboardEventOperations[] = {
    {"getModifierState", 1, &ModifierState<KeyboardEvent>},
    {"initKeyboardEvent", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string type;
       CefRefPtr<EventTarget> view;
       // The view is the only argument besides the type that can reject the call; the rest fall
       // back to defaults when left out.
       if (!RequireArguments(arguments, 1, "initKeyboardEvent",
                             "KeyboardEvent") ||
           !StringArgument(arguments, 0, &type) ||
           !ToTarget(Argument(arguments, 3), true, "view", &view)) {
         return CefRefPtr<CefV8Value>();
       }
       // Position 4 is the key text, 5 the location and 6 to 9 four flags. For ("keydown", true,
       // true, null, "a", 2) the key is "a", the location 2 and the four flags false. ToUint32
       // wraps a negative location, so -1 becomes 4294967295.
       AsKeyboard(self).InitKeyboardEvent(
           std::move(type), FlagArgument(arguments, 1),
           FlagArgument(arguments, 2), view, TextArgument(arguments, 4),
           ToUint32(NumberArgument(arguments, 5)), FlagArgument(arguments, 6),
           FlagArgument(arguments, 7), FlagArgument(arguments, 8),
           FlagArgument(arguments, 9));
       return CefRefPtr<CefV8Value>();
     }},
};

// The values are taken from KeyboardEvent's own constants, so script and C++ compare location
// against the same numbers.
const ScriptConstant kKeyboardEventConstants[] = {
    {"DOM_KEY_LOCATION_STANDARD", KeyboardEvent::kDomKeyLocationStandard},
    {"DOM_KEY_LOCATION_LEFT", KeyboardEvent::kDomKeyLocationLeft},
    {"DOM_KEY_LOCATION_RIGHT", KeyboardEvent::kDomKeyLocationRight},
    {"DOM_KEY_LOCATION_NUMPAD", KeyboardEvent::kDomKeyLocationNumpad},
};

const ScriptAttribute kFocusEventAttributes[] = {
    {"relatedTarget",
     [](ScriptWrappable* self) {
       // Cast to Event and not to FocusEvent: related_target is reachable on the base class, so no
       // focus-specific cast is needed.
       return ToScript(static_cast<Event&>(*self).related_target());
     }},
};

}  // namespace

// The parent link is what makes an object of this interface also an Event for script. A
// constructor length of 1 counts the type alone, as the init dictionary is optional.
const ScriptInterface kUiEventInterface = {
    .name = "UIEvent",
    .parent = &kEventInterface,
    .constructor = &ConstructUiEvent,
    .constructor_length = 1,
    .operations = kUiEventOperations,
    .attributes = kUiEventAttributes,
};

// Chains through UIEvent to Event, so initUIEvent can also be called on a mouse event.
const ScriptInterface kMouseEventInterface = {
    .name = "MouseEvent",
    .parent = &kUiEventInterface,
    .constructor = &ConstructMouseEvent,
    .constructor_length = 1,
    .operations = kMouseEventOperations,
    .attributes = kMouseEventAttributes,
};

// The only one of the four with constants.
const ScriptInterface kKeyboardEventInterface = {
    .name = "KeyboardEvent",
    .parent = &kUiEventInterface,
    .constructor = &ConstructKeyboardEvent,
    .constructor_length = 1,
    .operations = kKeyboardEventOperations,
    .attributes = kKeyboardEventAttributes,
    .constants = kKeyboardEventConstants,
};

// No operations are named, so that field keeps its default and the inherited ones, such as
// initUIEvent, are what script finds.
const ScriptInterface kFocusEventInterface = {
    .name = "FocusEvent",
    .parent = &kUiEventInterface,
    .constructor = &ConstructFocusEvent,
    .constructor_length = 1,
    .attributes = kFocusEventAttributes,
};

}  // namespace velto::renderer::dom
