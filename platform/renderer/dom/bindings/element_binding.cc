/*
 * Describes Element, HTMLElement, HTMLTemplateElement, Attr and NamedNodeMap to the script engine
 * as constant tables of getters, setters and operations. An entry casts the receiver to its C++
 * type, checks and converts the arguments, calls the core DOM and converts the result. A failed
 * check or conversion ends the entry before the DOM is touched, and a core error goes through
 * ThrowIfError(). The tables are joined with those shared by other node kinds and then named by
 * the ScriptInterface objects at the end, whose parent pointers form the prototype chain.
 */
#include "platform/renderer/dom/bindings/element_binding.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/css_style_declaration_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/dom_string_map_binding.h"
#include "platform/renderer/dom/bindings/event_handler_attributes.h"
#include "platform/renderer/dom/bindings/layout_metrics_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/node_mixins.h"
#include "platform/renderer/dom/bindings/reflected_attributes.h"
#include "platform/renderer/dom/css_style_declaration.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/dom_string_map.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/event_dispatch.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/html_element.h"
#include "platform/renderer/dom/html_serializer.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/named_node_map.h"
#include "platform/renderer/dom/node_list.h"
#include "platform/renderer/dom/selector_queries.h"
#include "platform/renderer/html/fragment_parsing.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// Serves the HTMLElement tables as well, wherever they need no more than Element's own methods.
Element& Self(ScriptWrappable* receiver) {
  return NodeSelf<Element>(receiver);
}

// A null atom becomes script's null and not "", so an element without a prefix reads as `prefix
// === null`.
CefRefPtr<CefV8Value> AtomValue(Atom atom) {
  return atom ? ToScript(atom.str()) : CefV8Value::CreateNull();
}

// error() is read just when the result is one; otherwise an empty DomException stands in, which
// ThrowIfError() reports as no error. value() must not be reached before this test.
CefRefPtr<CefV8Value> AttrValue(const DomResult<CefRefPtr<Attr>>& result) {
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  return ToScript(static_cast<Node*>(result.value().get()));
}

// The same unpacking for operations that give an element. The pointer is passed on as it is, null
// included.
CefRefPtr<CefV8Value> ElementValue(const DomResult<Element*>& result) {
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  return ToScript(static_cast<Node*>(result.value()));
}

// Reads |count| DOMString arguments, after checking they are there.
bool Strings(const CefV8ValueList& arguments,
             const char* operation,
             std::initializer_list<std::u16string*> texts) {
  // The count is checked before any conversion, because converting an object to a string can run
  // the page's toString(). A call with too few arguments therefore has no such side effect.
  if (!RequireArguments(arguments, texts.size(), operation, "Element")) {
    return false;
  }
  size_t index = 0;
  for (std::u16string* text : texts) {
    // Conversion goes left to right and stops at the first failure. Texts before that point are
    // already filled, so callers use them just when the result is true.
    if (!StringArgument(arguments, index++, text)) {
      return false;
    }
  }
  return true;
}

// A namespace argument: null and "" are no namespace.
bool NamespaceArgument(const CefV8ValueList& arguments,
                       size_t index,
                       std::u16string* namespace_uri) {
  std::optional<std::u16string> text;
  // On failure the caller's string is left alone.
  if (!NullableStringArgument(arguments, index, &text)) {
    return false;
  }
  *namespace_uri = text.value_or(u"");
  return true;
}

// A value that fails to convert leaves the attribute unchanged. |name| is the content attribute's
// name, which can differ from the script property's, as with className and "class".
void SetStringAttribute(ScriptWrappable* self,
                        const char* name,
                        const CefRefPtr<CefV8Value>& value) {
  std::u16string text;
  if (ToDOMString(value, &text)) {
    Self(self).SetAttributeValue(Atom::Intern(name), std::move(text));
  }
}

// A missing attribute reads as the empty string, unlike getAttribute(), which works from the
// core's own answer for a missing name.
CefRefPtr<CefV8Value> StringAttribute(ScriptWrappable* self, const char* name) {
  const std::u16string* value =
      Self(self).GetAttributeValue(Atom::Intern(name));
  return ToScript(value ? *value : std::u16string());
}

// The count must match the entries. One too many does not compile, but one too few would leave an
// empty entry at the end of the table without a word from the compiler.
constexpr std::array<ScriptAttribute, 10> kElementOwnAttributes = {{
    {"namespaceURI",
     [](ScriptWrappable* self) {
       return AtomValue(Self(self).namespace_uri());
     }},
    {"prefix",
     [](ScriptWrappable* self) { return AtomValue(Self(self).prefix()); }},
    {"localName",
     [](ScriptWrappable* self) { return AtomValue(Self(self).local_name()); }},
    {"tagName",
     [](ScriptWrappable* self) { return ToScript(Self(self).TagName()); }},
    {"id", [](ScriptWrappable* self) { return StringAttribute(self, "id"); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       SetStringAttribute(self, "id", value);
     }},
    {"className",
     [](ScriptWrappable* self) { return StringAttribute(self, "class"); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       SetStringAttribute(self, "class", value);
     }},
    // [PutForwards=value].
    {"classList",
     [](ScriptWrappable* self) {
       // The local reference keeps the list alive until its wrapper has been made.
       CefRefPtr<DomTokenList> list = Self(self).ClassList();
       return ToScript(list.get());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       if (ToDOMString(value, &text)) {
         // Assigning to classList changes the tokens of the existing list; the property itself is
         // not replaced. `e.classList = "a b"` thus acts like `e.classList.value = "a b"`.
         Self(self).ClassList()->SetValue(std::move(text));
       }
     }},
    {"attributes",
     [](ScriptWrappable* self) {
       CefRefPtr<NamedNodeMap> map = Self(self).AttributeMap();
       return ScriptEngine::Current()->Wrap(map.get(), kNamedNodeMapInterface);
     }},
    {"innerHTML",
     [](ScriptWrappable* self) {
       return ToScript(SerializeChildren(Self(self)));
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string markup;
       // With null_to_empty, `e.innerHTML = null` empties the element where a plain conversion
       // would write the text "null".
       if (ToDOMString(value, &markup, /*null_to_empty=*/true)) {
         SetInnerHtml(Self(self), markup);
       }
     }},
    {"outerHTML",
     [](ScriptWrappable* self) { return ToScript(SerializeNode(Self(self))); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string markup;
       if (ToDOMString(value, &markup, /*null_to_empty=*/true)) {
         // Replacing the element itself can be refused, and the refusal is thrown at the page.
         ThrowIfError(SetOuterHtml(Self(self), markup));
       }
     }},
}};
// Joined at compile time, so the mixin entries become Element's own and the engine sees one flat
// table.
constexpr auto kElementAttributes = Concat(kElementOwnAttributes,
                                           kParentNodeAttributes,
                                           kNonDocumentTypeChildNodeAttributes,
                                           kElementLayoutAttributes);

// Gives early returns the same type as the value returns. A lambda with no declared return type
// cannot mix `return nullptr` with a CefRefPtr. The null stands both for an operation without a
// result and for one that has thrown.
CefRefPtr<CefV8Value> Nothing() {
  return nullptr;
}

// The number after each name is the count of required arguments that script sees as the function's
// length. As above, the array's size has to be kept equal to the number of entries.
constexpr std::array<ScriptOperation, 25> kElementOwnOperations = {{
    {"hasAttributes", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       return ToScript(Self(self).HasAttributes());
     }},
    {"getAttributeNames", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       std::vector<std::u16string> names = Self(self).GetAttributeNames();
       // A new array is made for each call, so changing it does not affect the element and later
       // attribute changes do not show in it.
       CefRefPtr<CefV8Value> array =
           CefV8Value::CreateArray(static_cast<int>(names.size()));
       for (size_t i = 0; i < names.size(); ++i) {
         array->SetValue(static_cast<int>(i), ToScript(names[i]));
       }
       return array;
     }},
    {"getAttribute", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!Strings(arguments, "getAttribute", {&name})) {
         return Nothing();
       }
       return ToScript(Self(self).GetAttribute(name));
     }},
    {"getAttributeNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       // Strings() does not fit here, since the namespace may be null. The `||` chain keeps its
       // order: count first, then the arguments from left to right, stopping at the first failure.
       if (!RequireArguments(arguments, 2, "getAttributeNS", "Element") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       return ToScript(Self(self).GetAttributeNs(namespace_uri, local_name));
     }},
    {"setAttribute", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       std::u16string value;
       if (!Strings(arguments, "setAttribute", {&name, &value})) {
         return Nothing();
       }
       // The core's error, if there is one, is thrown by VoidResult(); nothing else comes back to
       // script.
       return VoidResult(Self(self).SetAttribute(name, std::move(value)));
     }},
    {"setAttributeNS", 3,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string name;
       std::u16string value;
       if (!RequireArguments(arguments, 3, "setAttributeNS", "Element") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &name) ||
           !StringArgument(arguments, 2, &value)) {
         return Nothing();
       }
       return VoidResult(
           Self(self).SetAttributeNs(namespace_uri, name, std::move(value)));
     }},
    {"removeAttribute", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       // The result of the removal is not looked at, so a name that the element lacks raises no
       // exception here.
       if (Strings(arguments, "removeAttribute", {&name})) {
         Self(self).RemoveAttribute(name);
       }
       return Nothing();
     }},
    {"removeAttributeNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       if (RequireArguments(arguments, 2, "removeAttributeNS", "Element") &&
           NamespaceArgument(arguments, 0, &namespace_uri) &&
           StringArgument(arguments, 1, &local_name)) {
         Self(self).RemoveAttributeNs(namespace_uri, local_name);
       }
       return Nothing();
     }},
    {"toggleAttribute", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!Strings(arguments, "toggleAttribute", {&name})) {
         return Nothing();
       }
       // Three cases are kept apart. With no second argument |force| is empty and the attribute
       // flips; with true it ends up present, and with false it ends up absent. A plain bool could
       // not tell the first case from the last.
       std::optional<bool> force;
       if (HasArgument(arguments, 1)) {
         force = ToBoolean(arguments[1]);
       }
       DomResult<bool> result = Self(self).ToggleAttribute(name, force);
       if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
         return Nothing();
       }
       return ToScript(result.value());
     }},
    {"hasAttribute", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!Strings(arguments, "hasAttribute", {&name})) {
         return Nothing();
       }
       return ToScript(Self(self).HasAttribute(name));
     }},
    {"hasAttributeNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       if (!RequireArguments(arguments, 2, "hasAttributeNS", "Element") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       return ToScript(Self(self).HasAttributeNs(namespace_uri, local_name));
     }},
    {"getAttributeNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!Strings(arguments, "getAttributeNode", {&name})) {
         return Nothing();
       }
       // Holds the Attr while it is being wrapped, since nothing else here has a reference to it.
       CefRefPtr<Attr> attr = Self(self).GetAttributeNode(name);
       return ToScript(static_cast<Node*>(attr.get()));
     }},
    {"getAttributeNodeNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       if (!RequireArguments(arguments, 2, "getAttributeNodeNS", "Element") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       CefRefPtr<Attr> attr =
           Self(self).GetAttributeNodeNs(namespace_uri, local_name);
       return ToScript(static_cast<Node*>(attr.get()));
     }},
    {"setAttributeNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       // ArgumentAs() gives null when the argument is not an Attr, and the element is then left
       // alone.
       Attr* attr = ArgumentAs<Attr>(arguments, 0, "setAttributeNode");
       return attr ? AttrValue(Self(self).SetAttributeNode(attr)) : Nothing();
     }},
    {"setAttributeNodeNS", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Attr* attr = ArgumentAs<Attr>(arguments, 0, "setAttributeNodeNS");
       // Runs the same core method as setAttributeNode; the two differ just in the name used when
       // the argument is wrong.
       return attr ? AttrValue(Self(self).SetAttributeNode(attr)) : Nothing();
     }},
    {"removeAttributeNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Attr* attr = ArgumentAs<Attr>(arguments, 0, "removeAttributeNode");
       // The core takes a reference here, so the null test has to come before the dereference.
       return attr ? AttrValue(Self(self).RemoveAttributeNode(*attr))
                   : Nothing();
     }},
    {"matches", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string selectors;
       if (!Strings(arguments, "matches", {&selectors})) {
         return Nothing();
       }
       // A selector that does not parse comes back as an error, which must be ruled out before
       // value() is read.
       DomResult<bool> result = Matches(Self(self), selectors);
       if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
         return Nothing();
       }
       return ToScript(result.value());
     }},
    // The name libraries still feature-detect.
    {"webkitMatchesSelector", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string selectors;
       if (!Strings(arguments, "webkitMatchesSelector", {&selectors})) {
         return Nothing();
       }
       // The same query as `matches`. The separate entry lets an argument error carry the name
       // that the page called.
       DomResult<bool> result = Matches(Self(self), selectors);
       if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
         return Nothing();
       }
       return ToScript(result.value());
     }},
    {"closest", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string selectors;
       if (!Strings(arguments, "closest", {&selectors})) {
         return Nothing();
       }
       // A bad selector throws, while a search that finds nothing is a normal result with a null
       // element.
       return ElementValue(Closest(Self(self), selectors));
     }},
    {"getElementsByTagName", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!Strings(arguments, "getElementsByTagName", {&name})) {
         return Nothing();
       }
       // The collection is made from the element and the name, and the local reference holds it
       // until script has its wrapper.
       CefRefPtr<HtmlCollection> collection =
           HtmlCollection::ByTagName(Self(self), name);
       return ToScript(collection.get());
     }},
    {"getElementsByTagNameNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       // An empty namespace_uri here means that null or "" was passed. It reaches the collection
       // as a plain empty string.
       if (!RequireArguments(arguments, 2, "getElementsByTagNameNS",
                             "Element") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       CefRefPtr<HtmlCollection> collection =
           HtmlCollection::ByTagNameNs(Self(self), namespace_uri, local_name);
       return ToScript(collection.get());
     }},
    {"getElementsByClassName", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string names;
       if (!Strings(arguments, "getElementsByClassName", {&names})) {
         return Nothing();
       }
       CefRefPtr<HtmlCollection> collection =
           HtmlCollection::ByClassName(Self(self), names);
       return ToScript(collection.get());
     }},
    {"insertAdjacentElement", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string where;
       // With one text in the list this checks and reads just the position. The element is checked
       // separately below, after the position has been converted.
       if (!Strings(arguments, "insertAdjacentElement", {&where})) {
         return Nothing();
       }
       Element* element =
           ArgumentAs<Element>(arguments, 1, "insertAdjacentElement");
       if (!element) {
         return Nothing();
       }
       return ElementValue(Self(self).InsertAdjacentElement(where, element));
     }},
    {"insertAdjacentText", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string where;
       std::u16string data;
       if (!Strings(arguments, "insertAdjacentText", {&where, &data})) {
         return Nothing();
       }
       return VoidResult(Self(self).InsertAdjacentText(where, std::move(data)));
     }},
    {"insertAdjacentHTML", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string where;
       std::u16string markup;
       if (!Strings(arguments, "insertAdjacentHTML", {&where, &markup})) {
         return Nothing();
       }
       // Parsing markup belongs to the HTML parser, so this calls a free function where the other
       // two insertions call Element's methods.
       return VoidResult(InsertAdjacentHtml(Self(self), where, markup));
     }},
}};
constexpr auto kElementOperations = Concat(kElementOwnOperations,
                                           kParentNodeOperations,
                                           kChildNodeOperations,
                                           kElementLayoutOperations);

// HTMLElement.

HtmlElement& AsHtml(ScriptWrappable* receiver) {
  // For entries that need HtmlElement's own methods, such as InnerText(). Self() is enough for
  // attribute access.
  return NodeSelf<HtmlElement>(receiver);
}

bool HasName(const Element& element, std::initializer_list<const char*> names) {
  // The namespace test comes first, so an SVG `a` does not pass for an HTML link although the
  // local names are equal.
  if (!element.IsHtmlElement()) {
    return false;
  }
  for (const char* name : names) {
    if (element.local_name() == Atom::Intern(name)) {
      return true;
    }
  }
  return false;
}

bool HasHref(const Element& element) {
  // The attribute test is on the pointer and not on the text, so `<a href="">` counts as a link
  // and `<a>` does not.
  return HasName(element, {"a", "area"}) &&
         element.GetAttributeValue(Atom::Intern("href"));
}

// tabIndex's default: 0 for what takes focus without one, else -1.
int DefaultTabIndex(const Element& element) {
  // For example `<a href="x">` and `<button>` give 0, while `<a>` and `<div>` give -1.
  return HasHref(element) || HasName(element, {"button", "input", "select",
                                               "textarea", "iframe", "summary"})
             ? 0
             : -1;
}

// The attribute's name is a template argument, so each instance is a plain function whose address
// fits the table's getter slot, with no captured state.
template <const char* kName>
CefRefPtr<CefV8Value> GetReflected(ScriptWrappable* self) {
  return StringAttribute(self, kName);
}

template <const char* kName>
void SetReflected(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  SetStringAttribute(self, kName, value);
}

// Named arrays are needed because a string literal cannot be a template argument. These are
// content attribute names, so "accesskey" is lower-case although the property is accessKey.
constexpr char kTitle[] = "title";
constexpr char kLang[] = "lang";
constexpr char kAccessKey[] = "accesskey";

// std::to_array deduces the size, so entries can be added here without a count to keep.
constexpr auto kHtmlElementOwnAttributes = std::to_array<ScriptAttribute>({
    {"title", &GetReflected<kTitle>, &SetReflected<kTitle>},
    {"lang", &GetReflected<kLang>, &SetReflected<kLang>},
    {"accessKey", &GetReflected<kAccessKey>, &SetReflected<kAccessKey>},
    // Limited to the known values.
    {"dir",
     [](ScriptWrappable* self) {
       const std::u16string* value =
           Self(self).GetAttributeValue(Atom::Intern("dir"));
       std::u16string dir;
       if (value) {
         // "RTL" has the length of "rtl" and matches it once folded, so the getter returns "rtl";
         // "up" matches none and gives "". The known spelling is returned, not the author's. The
         // length test must come first, since std::equal() reads as many characters of |known| as
         // |value| has.
         for (const char16_t* known : {u"ltr", u"rtl", u"auto"}) {
           if (value->size() == std::char_traits<char16_t>::length(known) &&
               std::equal(value->begin(), value->end(), known,
                          [](char16_t a, char16_t b) {
                            // Folds ASCII capitals alone: 'R' is 82, and 82 + 32 = 114 is 'r'.
                            // Other characters are compared as they are.
                            return (a >= u'A' && a <= u'Z' ? a + 32 : a) == b;
                          })) {
             dir = known;
           }
         }
       }
       return ToScript(dir);
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       // The setter stores the text unchecked; the limit to known values applies on reading. After
       // `e.dir = "up"` the attribute is "up" and the property reads "".
       SetStringAttribute(self, "dir", value);
     }},
    {"hidden",
     [](ScriptWrappable* self) {
       // Presence decides and the text is not read, so `hidden="false"` still reads as true.
       return ToScript(Self(self).GetAttributeValue(Atom::Intern("hidden")) !=
                       nullptr);
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       if (ToBoolean(value)) {
         // True is stored as an empty attribute. False has to remove the attribute, because any
         // text left in it would still mean hidden.
         Self(self).SetAttributeValue(Atom::Intern("hidden"), u"");
       } else {
         Self(self).RemoveAttributeValue(Atom::Intern("hidden"));
       }
     }},
    {"tabIndex",
     [](ScriptWrappable* self) {
       const std::u16string* value =
           Self(self).GetAttributeValue(Atom::Intern("tabindex"));
       // Both a missing attribute and one that is not an integer leave this empty, so
       // `tabindex="abc"` gives the element's default: 0 on a button, -1 on a div.
       std::optional<int64_t> parsed =
           value ? ParseHtmlInteger(*value) : std::nullopt;
       return CefV8Value::CreateInt(
           static_cast<int32_t>(parsed.value_or(DefaultTabIndex(Self(self)))));
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       int32_t number = 0;
       if (ToLong(value, &number)) {
         // The number is written back as decimal text, so 3 becomes "3" and -1 becomes "-1". A
         // value that cannot be converted writes nothing.
         Self(self).SetAttributeValue(
             Atom::Intern("tabindex"),
             CefString(std::to_string(number)).ToString16());
       }
     }},
    {"draggable",
     [](ScriptWrappable* self) {
       const std::u16string* value =
           Self(self).GetAttributeValue(Atom::Intern("draggable"));
       if (value && (*value == u"true" || *value == u"false")) {
         return ToScript(*value == u"true");
       }
       // Without an explicit true or false, images and links with an href can be dragged and other
       // elements cannot.
       return ToScript(HasName(Self(self), {"img"}) || HasHref(Self(self)));
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       // False is written out and not expressed by removing the attribute, because an absent
       // attribute would make an image draggable again.
       Self(self).SetAttributeValue(Atom::Intern("draggable"),
                                    ToBoolean(value) ? u"true" : u"false");
     }},
    {"style",
     [](ScriptWrappable* self) {
       // The declaration is asked for by element, and the local reference keeps it alive while it
       // is wrapped.
       CefRefPtr<CssStyleDeclaration> style =
           CssStyleDeclaration::ForElement(Self(self));
       return ToScript(style.get());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       if (ToDOMString(value, &text)) {
         // Assigning to style replaces the declaration's text, so `e.style = "color: red"` works
         // like setting cssText. The property keeps giving the element's declaration.
         ThrowIfError(
             CssStyleDeclaration::ForElement(Self(self))->SetCssText(text));
       }
     }},
    {"dataset",
     [](ScriptWrappable* self) {
       CefRefPtr<DomStringMap> map = Self(self).Dataset();
       // The map is not a Node, so its interface is named outright.
       return ScriptEngine::Current()->Wrap(map.get(), kDomStringMapInterface);
     }},
    {"innerText",
     [](ScriptWrappable* self) { return ToScript(AsHtml(self).InnerText()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // As with innerHTML, null clears the text where a plain conversion would show the word
       // "null".
       if (ToDOMString(value, &text, /*null_to_empty=*/true)) {
         AsHtml(self).SetInnerText(text);
       }
     }},
});
// Adds the layout and event handler tables to the HTMLElement entries. Handlers such as onclick
// are thus found on HTMLElement and not on Element.
constexpr auto kHtmlElementAttributes =
    Concat(kHtmlElementOwnAttributes,
           kHtmlElementLayoutAttributes,
           kGlobalEventHandlerAttributes,
           kDocumentAndElementEventHandlerAttributes);

const ScriptOperation kHtmlElementOperations[] = {
    {"click", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       HtmlElement& element = AsHtml(self);
       // A disabled form control takes no click.
       if (element.HasState(ElementState::kDisabled)) {
         return Nothing();
       }
       // The event's view is the window that DocumentContext::Install() linked to the document.
       // After Shutdown() has cleared that link there is no window to give.
       CefRefPtr<EventTarget> view = element.document().event_parent().window();
       // A click made by script is marked as not trusted, so that listeners can tell it from one
       // made by the user.
       FireSyntheticPointerEvent(u"click", element, /*not_trusted=*/true,
                                 std::move(view));
       return Nothing();
     }},
};

const ScriptAttribute kHtmlTemplateElementAttributes[] = {
    {"content",
     [](ScriptWrappable* self) {
       // Content() returns a reference, so its address is not null and a template has a fragment
       // to show even when it is empty.
       return ToScript(
           static_cast<Node*>(&NodeSelf<HtmlTemplateElement>(self).Content()));
     }},
};

// Attr.

Attr& AsAttr(ScriptWrappable* receiver) {
  // Attr is a Node here, so it goes through the same receiver cast as elements.
  return NodeSelf<Attr>(receiver);
}

const ScriptAttribute kAttrAttributes[] = {
    {"namespaceURI",
     [](ScriptWrappable* self) {
       return AtomValue(AsAttr(self).namespace_uri());
     }},
    {"prefix",
     [](ScriptWrappable* self) { return AtomValue(AsAttr(self).prefix()); }},
    {"localName",
     [](ScriptWrappable* self) {
       return AtomValue(AsAttr(self).local_name());
     }},
    {"name",
     [](ScriptWrappable* self) {
       // The qualified name includes the prefix: for `xlink:href` this gives the whole text, while
       // localName gives "href".
       return ToScript(AsAttr(self).QualifiedName());
     }},
    {"value",
     [](ScriptWrappable* self) { return ToScript(AsAttr(self).Value()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       if (ToDOMString(value, &text)) {
         // Goes through the Attr's own setter, so the same entry serves an Attr that is in an
         // element and one that is not.
         AsAttr(self).SetValue(std::move(text));
       }
     }},
    {"ownerElement",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(AsAttr(self).owner_element()));
     }},
    {"specified", [](ScriptWrappable* /*self*/) { return ToScript(true); }},
};

// NamedNodeMap.

NamedNodeMap& AsMap(ScriptWrappable* receiver) {
  // A plain static_cast, since the map is not a Node. The receiver must be the object of a
  // NamedNodeMap wrapper; the cast itself checks nothing.
  return static_cast<NamedNodeMap&>(*receiver);
}

// For lookups that cannot fail with an error. Operations that can fail return a DomResult and use
// AttrValue().
CefRefPtr<CefV8Value> AttrOrNull(const CefRefPtr<Attr>& attr) {
  return ToScript(static_cast<Node*>(attr.get()));
}

const ScriptAttribute kNamedNodeMapAttributes[] = {
    {"length",
     [](ScriptWrappable* self) {
       // The length is narrowed to 32 bits, the width of an unsigned long in Web IDL.
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(AsMap(self).length()));
     }},
};

const ScriptOperation kNamedNodeMapOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t index = 0;
       // arguments[0] is read just after the count has been checked; the order of the two tests
       // matters.
       if (!RequireArguments(arguments, 1, "item", "NamedNodeMap") ||
           !ToUnsignedLong(arguments[0], &index)) {
         return Nothing();
       }
       return AttrOrNull(AsMap(self).Item(index));
     }},
    {"getNamedItem", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!RequireArguments(arguments, 1, "getNamedItem", "NamedNodeMap") ||
           !StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       // A name that is not in the map is a normal answer here, so nothing is thrown.
       // removeNamedItem, by contrast, passes on an error.
       return AttrOrNull(AsMap(self).GetNamedItem(name));
     }},
    {"getNamedItemNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       if (!RequireArguments(arguments, 2, "getNamedItemNS", "NamedNodeMap") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       return AttrOrNull(AsMap(self).GetNamedItemNs(namespace_uri, local_name));
     }},
    {"setNamedItem", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Attr* attr = ArgumentAs<Attr>(arguments, 0, "setNamedItem");
       // Shares SetNamedItem() with setNamedItemNS, because the Attr already carries its own
       // namespace and no separate argument is needed.
       return attr ? AttrValue(AsMap(self).SetNamedItem(attr)) : Nothing();
     }},
    {"setNamedItemNS", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Attr* attr = ArgumentAs<Attr>(arguments, 0, "setNamedItemNS");
       return attr ? AttrValue(AsMap(self).SetNamedItem(attr)) : Nothing();
     }},
    {"removeNamedItem", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!RequireArguments(arguments, 1, "removeNamedItem", "NamedNodeMap") ||
           !StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       // An error from the map is thrown at the page, where removeAttribute on the element has no
       // error to pass on.
       return AttrValue(AsMap(self).RemoveNamedItem(name));
     }},
    {"removeNamedItemNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       if (!RequireArguments(arguments, 2, "removeNamedItemNS",
                             "NamedNodeMap") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       return AttrValue(
           AsMap(self).RemoveNamedItemNs(namespace_uri, local_name));
     }},
};

// Lets script write `map[0]`. Length and getter use the same core methods as the `length`
// attribute and item(), so the two ways of reading agree.
const ScriptIndexedProperties kNamedNodeMapIndexed = {
    .length =
        [](ScriptWrappable* self) {
          return static_cast<uint32_t>(AsMap(self).length());
        },
    .getter =
        [](ScriptWrappable* self, uint32_t index) {
          return AttrOrNull(AsMap(self).Item(index));
        },
};

// Lets script write `map.id` for an attribute named "id". override_builtins is not set, unlike for
// DOMStringMap, so an attribute named "item" does not hide the item() method. The names are also
// kept out of enumeration.
const ScriptNamedProperties kNamedNodeMapNamed = {
    .getter =
        [](ScriptWrappable* self, const CefString& name) {
          CefRefPtr<Attr> attr = AsMap(self).GetNamedItem(name.ToString16());
          // A null reference says that the map has no such property, so the lookup can go on
          // elsewhere. Script's null would be an actual value and would make every name seem
          // present.
          return attr ? AttrOrNull(attr) : CefRefPtr<CefV8Value>();
        },
    .names =
        [](ScriptWrappable* self) {
          std::vector<std::u16string> names =
              AsMap(self).SupportedPropertyNames();
          return std::vector<CefString>(names.begin(), names.end());
        },
    .unenumerable = true,
};

}  // namespace

// The tables are referred to and not copied, so they need static storage, which namespace scope
// gives them.
const ScriptInterface kElementInterface = {
    .name = "Element",
    .parent = &kNodeInterface,
    .operations = kElementOperations,
    .attributes = kElementAttributes,
};

// Holds just what HTML elements add. Attribute access and queries are inherited from Element
// through the parent pointer.
const ScriptInterface kHtmlElementInterface = {
    .name = "HTMLElement",
    .parent = &kElementInterface,
    .operations = kHtmlElementOperations,
    .attributes = kHtmlElementAttributes,
};

const ScriptInterface kHtmlTemplateElementInterface = {
    .name = "HTMLTemplateElement",
    .parent = &kHtmlElementInterface,
    .attributes = kHtmlTemplateElementAttributes,
};

const ScriptInterface kAttrInterface = {
    .name = "Attr",
    .parent = &kNodeInterface,
    .attributes = kAttrAttributes,
};

// Has no parent, as the map is not a Node. It can be read by method, by index and by name.
const ScriptInterface kNamedNodeMapInterface = {
    .name = "NamedNodeMap",
    .operations = kNamedNodeMapOperations,
    .attributes = kNamedNodeMapAttributes,
    .indexed = &kNamedNodeMapIndexed,
    .named = &kNamedNodeMapNamed,
};

// Lets templates get from the C++ type to its interface at compile time. A new node type with its
// own interface needs a specialisation like this one.
template <>
const ScriptInterface& InterfaceFor<Element>() {
  return kElementInterface;
}

template <>
const ScriptInterface& InterfaceFor<HtmlElement>() {
  return kHtmlElementInterface;
}

template <>
const ScriptInterface& InterfaceFor<Attr>() {
  return kAttrInterface;
}

}  // namespace velto::renderer::dom
