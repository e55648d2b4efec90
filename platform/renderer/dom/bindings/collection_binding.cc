/*
 * Exposes node lists, element collections and token lists to script. Each type has a table of
 * named members plus an indexed table, so that list.item(0) and list[0] both end in the same C++
 * Item() call. HTMLCollection adds lookup by name on top of that. The ToScript() overloads at the
 * end pick the interface from the static type of the pointer and pass through Wrap(), which
 * handles a null list and otherwise asks the current engine for the wrapper. Methods that can fail
 * hand their error to ThrowIfError() and return an empty reference.
 */
#include "platform/renderer/dom/bindings/collection_binding.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/node_list.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

CefRefPtr<CefV8Value> Wrap(ScriptWrappable* object,
                           const ScriptInterface& interface) {
  // A null object becomes the script value null. That differs from the empty reference used
  // elsewhere here, which carries no value at all.
  if (!object) {
    return CefV8Value::CreateNull();
  }
  return ScriptEngine::Current()->Wrap(object, interface);
}

// An "unsigned long" index argument.
bool IndexArgument(const CefV8ValueList& arguments,
                   const char* operation,
                   const char* interface_name,
                   uint32_t* index) {
  // The count is checked before arguments[0] is read. On false the caller must return at once,
  // since |index| holds nothing useful.
  return RequireArguments(arguments, 1, operation, interface_name) &&
         ToUnsignedLong(arguments[0], index);
}

// NodeList.

NodeList& AsNodeList(ScriptWrappable* receiver) {
  // The cast is unchecked, so these callbacks may be run only with a receiver that really is a
  // NodeList. The same holds for AsCollection() and AsTokenList().
  return static_cast<NodeList&>(*receiver);
}

const ScriptAttribute kNodeListAttributes[] = {
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(AsNodeList(self).length()));
     }},
};

const ScriptOperation kNodeListOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t index = 0;
       if (!IndexArgument(arguments, "item", "NodeList", &index)) {
         // The empty reference is spelled with its type because the lambda's two returns must
         // deduce the same type; a plain nullptr would not match ToScript().
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(AsNodeList(self).Item(index));
     }},
};

// Backs list[i]. The length is asked of the list on each call rather than stored, so a live list
// reports its present size.
const ScriptIndexedProperties kNodeListIndexed = {
    .length =
        [](ScriptWrappable* self) {
          return static_cast<uint32_t>(AsNodeList(self).length());
        },
    .getter =
        [](ScriptWrappable* self, uint32_t index) {
          return ToScript(AsNodeList(self).Item(index));
        },
};

// HTMLCollection.

HtmlCollection& AsCollection(ScriptWrappable* receiver) {
  return static_cast<HtmlCollection&>(*receiver);
}

// Goes through the base type so that the node overload of ToScript() is used. A null element stays
// null across the cast, so callers can pass on a lookup that found nothing.
CefRefPtr<CefV8Value> ElementValue(Element* element) {
  return ToScript(static_cast<Node*>(element));
}

const ScriptAttribute kHtmlCollectionAttributes[] = {
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(AsCollection(self).length()));
     }},
};

const ScriptOperation kHtmlCollectionOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t index = 0;
       if (!IndexArgument(arguments, "item", "HTMLCollection", &index)) {
         return CefRefPtr<CefV8Value>();
       }
       return ElementValue(AsCollection(self).Item(index));
     }},
    {"namedItem", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!RequireArguments(arguments, 1, "namedItem", "HTMLCollection") ||
           !StringArgument(arguments, 0, &name)) {
         return CefRefPtr<CefV8Value>();
       }
       return ElementValue(AsCollection(self).NamedItem(name));
     }},
};

const ScriptIndexedProperties kHtmlCollectionIndexed = {
    .length =
        [](ScriptWrappable* self) {
          return static_cast<uint32_t>(AsCollection(self).length());
        },
    .getter =
        [](ScriptWrappable* self, uint32_t index) {
          return ElementValue(AsCollection(self).Item(index));
        },
};

const ScriptNamedProperties kHtmlCollectionNamed = {
    .getter =
        [](ScriptWrappable* self, const CefString& name) {
          Element* element = AsCollection(self).NamedItem(name.ToString16());
          // No match gives an empty reference here instead of going through ElementValue() as
          // namedItem does. This keeps "no such property" apart from a property that has a value.
          return element ? ElementValue(element) : CefRefPtr<CefV8Value>();
        },
    .names =
        [](ScriptWrappable* self) {
          std::vector<std::u16string> names =
              AsCollection(self).SupportedPropertyNames();
          // The range constructor converts each UTF-16 name to a CefString and keeps the order of
          // SupportedPropertyNames().
          return std::vector<CefString>(names.begin(), names.end());
        },
    .unenumerable = true,
};

// DOMTokenList.

DomTokenList& AsTokenList(ScriptWrappable* receiver) {
  return static_cast<DomTokenList&>(*receiver);
}

// The tokens of a variadic operation; false when a conversion threw.
bool Tokens(const CefV8ValueList& arguments,
            std::vector<std::u16string>* tokens) {
  // Sized up front so that each argument is converted straight into its slot. No arguments give an
  // empty list and true, so add() with nothing still reaches Add(). After a failure the list is
  // only partly filled and must not be used.
  tokens->resize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!ToDOMString(arguments[i], &(*tokens)[i])) {
      return false;
    }
  }
  return true;
}

CefRefPtr<CefV8Value> BoolResult(const DomResult<bool>& result) {
  // The value may be read only once the error case is ruled out; a default DomException means
  // there was no error.
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  return ToScript(result.value());
}

// Shared by the value getter and the toString operation, so both return the same text.
CefRefPtr<CefV8Value> TokenListValue(ScriptWrappable* self) {
  return ToScript(AsTokenList(self).Value());
}

const ScriptAttribute kDomTokenListAttributes[] = {
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(AsTokenList(self).length()));
     }},
    {"value", &TokenListValue,
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // A failed conversion skips the assignment and leaves the token list unchanged.
       if (ToDOMString(value, &text)) {
         AsTokenList(self).SetValue(std::move(text));
       }
     }},
};

const ScriptOperation kDomTokenListOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t index = 0;
       if (!IndexArgument(arguments, "item", "DOMTokenList", &index)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(AsTokenList(self).Item(index));
     }},
    {"contains", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string token;
       if (!RequireArguments(arguments, 1, "contains", "DOMTokenList") ||
           !StringArgument(arguments, 0, &token)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(AsTokenList(self).Contains(token));
     }},
    {"add", 0,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::vector<std::u16string> tokens;
       if (Tokens(arguments, &tokens)) {
         // The tokens go over in a single call once they have all been converted, so a bad last
         // argument means none is added. The result of ThrowIfError() is not needed, as success
         // and failure both return the empty reference.
         ThrowIfError(AsTokenList(self).Add(tokens));
       }
       return CefRefPtr<CefV8Value>();
     }},
    {"remove", 0,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::vector<std::u16string> tokens;
       if (Tokens(arguments, &tokens)) {
         ThrowIfError(AsTokenList(self).Remove(tokens));
       }
       return CefRefPtr<CefV8Value>();
     }},
    {"toggle", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string token;
       if (!RequireArguments(arguments, 1, "toggle", "DOMTokenList") ||
           !StringArgument(arguments, 0, &token)) {
         return CefRefPtr<CefV8Value>();
       }
       // Three states matter: unset when the second argument is absent, and otherwise true or
       // false. Passing false for a missing argument would turn toggle("a") into toggle("a",
       // false).
       std::optional<bool> force;
       if (HasArgument(arguments, 1)) {
         force = ToBoolean(arguments[1]);
       }
       return BoolResult(AsTokenList(self).Toggle(token, force));
     }},
    {"replace", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string token;
       std::u16string new_token;
       if (!RequireArguments(arguments, 2, "replace", "DOMTokenList") ||
           !StringArgument(arguments, 0, &token) ||
           !StringArgument(arguments, 1, &new_token)) {
         return CefRefPtr<CefV8Value>();
       }
       // Both strings are converted before Replace() runs, so a failure in the second leaves the
       // list as it was.
       return BoolResult(AsTokenList(self).Replace(token, new_token));
     }},
    {"supports", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string token;
       if (!RequireArguments(arguments, 1, "supports", "DOMTokenList") ||
           !StringArgument(arguments, 0, &token)) {
         return CefRefPtr<CefV8Value>();
       }
       std::optional<bool> supported = AsTokenList(self).Supports(token);
       // An unset result means the list defines no supported tokens, which is a TypeError for
       // script. A set result of false is an ordinary answer and is returned below.
       if (!supported) {
         ThrowError(ScriptErrorType::kTypeError,
                    u"Failed to execute 'supports' on 'DOMTokenList': "
                    u"DOMTokenList has no supported tokens.");
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(*supported);
     }},
    // The stringifier.
    {"toString", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       return TokenListValue(self);
     }},
};

const ScriptIndexedProperties kDomTokenListIndexed = {
    .length =
        [](ScriptWrappable* self) {
          return static_cast<uint32_t>(AsTokenList(self).length());
        },
    .getter =
        [](ScriptWrappable* self, uint32_t index) {
          return ToScript(AsTokenList(self).Item(index));
        },
};

}  // namespace

// Iterable, as is DOMTokenList; HTMLCollection below does not set that flag.
const ScriptInterface kNodeListInterface = {
    .name = "NodeList",
    .operations = kNodeListOperations,
    .attributes = kNodeListAttributes,
    .indexed = &kNodeListIndexed,
    .iterable = true,
};

// The only interface of the three with a named table, so a property can be looked up here by index
// or by name.
const ScriptInterface kHtmlCollectionInterface = {
    .name = "HTMLCollection",
    .operations = kHtmlCollectionOperations,
    .attributes = kHtmlCollectionAttributes,
    .indexed = &kHtmlCollectionIndexed,
    .named = &kHtmlCollectionNamed,
};

const ScriptInterface kDomTokenListInterface = {
    .name = "DOMTokenList",
    .operations = kDomTokenListOperations,
    .attributes = kDomTokenListAttributes,
    .indexed = &kDomTokenListIndexed,
    .iterable = true,
};

// The list is passed as a raw pointer and may be null. Callers rely on the overload to choose the
// interface, so the argument's static type must be the list type itself.
CefRefPtr<CefV8Value> ToScript(NodeList* list) {
  return Wrap(list, kNodeListInterface);
}

CefRefPtr<CefV8Value> ToScript(HtmlCollection* collection) {
  return Wrap(collection, kHtmlCollectionInterface);
}

CefRefPtr<CefV8Value> ToScript(DomTokenList* list) {
  return Wrap(list, kDomTokenListInterface);
}

}  // namespace velto::renderer::dom
