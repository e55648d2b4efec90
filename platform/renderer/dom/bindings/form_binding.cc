/*
 * Exposes form controls to script through tables of attributes, operations and property hooks, one
 * set for each element kind. An entry gets the wrapper script called on, casts it to its DOM
 * element, converts the arguments, calls the DOM core and converts the result back to a V8 value.
 * In the hand-written setters a failed conversion ends the call before the element is touched.
 * Content attributes go through the Reflect helpers, while live state such as checkedness, value
 * and selection is read from and written to the element itself. The tables hold no state: lists of
 * controls, labels and options are asked for again at each access. The interface objects at the
 * end join the tables to their script names and parent interfaces.
 */
#include "platform/renderer/dom/bindings/form_binding.h"

#include <string>
#include <vector>

#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/document_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/element_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/reflected_attributes.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/form_control_state.h"
#include "platform/renderer/dom/form_controls.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/html_input_element.h"
#include "platform/renderer/dom/html_option_element.h"
#include "platform/renderer/dom/html_select_element.h"
#include "platform/renderer/dom/html_text_area_element.h"
#include "platform/renderer/dom/static_node_list.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// These are arrays with static storage because they are passed as template arguments to the
// Reflect helpers, where a string literal is not allowed. They hold content attribute names in
// lower case; the script-side names, such as "readOnly" for "readonly", are given separately in
// the tables.
constexpr char kAccept[] = "accept";
constexpr char kAcceptCharset[] = "accept-charset";
constexpr char kAction[] = "action";
constexpr char kAlt[] = "alt";
constexpr char kAutocomplete[] = "autocomplete";
constexpr char kChecked[] = "checked";
constexpr char kCols[] = "cols";
constexpr char kDirName[] = "dirname";
constexpr char kDisabled[] = "disabled";
constexpr char kEnctype[] = "enctype";
constexpr char kFor[] = "for";
constexpr char kHeight[] = "height";
constexpr char kLabel[] = "label";
constexpr char kMax[] = "max";
constexpr char kMaxLength[] = "maxlength";
constexpr char kMethod[] = "method";
constexpr char kMin[] = "min";
constexpr char kMinLength[] = "minlength";
constexpr char kMultiple[] = "multiple";
constexpr char kName[] = "name";
constexpr char kNoValidate[] = "novalidate";
constexpr char kPattern[] = "pattern";
constexpr char kPlaceholder[] = "placeholder";
constexpr char kReadOnly[] = "readonly";
constexpr char kRel[] = "rel";
constexpr char kRequired[] = "required";
constexpr char kRows[] = "rows";
constexpr char kSelected[] = "selected";
constexpr char kSize[] = "size";
constexpr char kSrc[] = "src";
constexpr char kStep[] = "step";
constexpr char kTarget[] = "target";
constexpr char kType[] = "type";
constexpr char kValue[] = "value";
constexpr char kWidth[] = "width";
constexpr char kWrap[] = "wrap";

// The count after the array is written by hand and has to change with it. The keyword given twice
// at the end is the one HTML falls back on for a missing or unknown value.
constexpr const char16_t* kOnOff[] = {u"on", u"off"};
constexpr Enumeration kAutocompleteEnumeration = {kOnOff, 2, u"on", u"on"};
constexpr const char16_t* kEnctypes[] = {u"application/x-www-form-urlencoded",
                                         u"multipart/form-data", u"text/plain"};
// Shared by "enctype" and "encoding", which both reflect the enctype content attribute, so a write
// through one is seen through the other.
constexpr Enumeration kEnctypeEnumeration = {
    kEnctypes, 3, u"application/x-www-form-urlencoded",
    u"application/x-www-form-urlencoded"};
constexpr const char16_t* kMethods[] = {u"get", u"post", u"dialog"};
constexpr Enumeration kMethodEnumeration = {kMethods, 3, u"get", u"get"};
constexpr const char16_t* kButtonTypes[] = {u"submit", u"reset", u"button"};
constexpr Enumeration kButtonTypeEnumeration = {kButtonTypes, 3, u"submit",
                                                u"submit"};

// For code that needs no more than a plain Element. Input(), TextArea(), Select() and Option()
// below do the same for members of the concrete classes.
Element& Self(ScriptWrappable* self) {
  return NodeSelf<Element>(self);
}

// The cast to Node picks the conversion for nodes. When there is no owner the null pointer passes
// through the cast unchanged.
CefRefPtr<CefV8Value> FormOf(ScriptWrappable* self) {
  return ToScript(static_cast<Node*>(FormOwner(Self(self))));
}

// The list is built at each read from the labels found at that moment. The local reference keeps
// it alive until ToScript has taken the raw pointer.
CefRefPtr<CefV8Value> LabelsValue(ScriptWrappable* self) {
  CefRefPtr<StaticNodeList> labels =
      StaticNodeList::Create(LabelsOf(Self(self)));
  return ToScript(static_cast<NodeList*>(labels.get()));
}

// Nothing is validated (no constraint is checked without a user to show
// it to): every control is valid.
CefRefPtr<CefV8Value> AlwaysValid(ScriptWrappable* /*self*/,
                                  const CefV8ValueList& /*arguments*/) {
  return ToScript(true);
}

// Gives the lambdas a typed empty result: a bare nullptr beside other returns would make their
// deduced return types differ. It is returned after success as well as after a failed argument, so
// the value alone does not tell the two apart.
CefRefPtr<CefV8Value> Nothing() {
  return nullptr;
}

// HTMLFormElement.

const ScriptAttribute kFormAttributes[] = {
    ReflectString<kAcceptCharset>("acceptCharset"),
    {"action",
     [](ScriptWrappable* self) {
       const std::u16string* action =
           Self(self).GetAttributeValue(Atom::Intern(kAction));
       // A missing and an empty action both read as the document's URL, while another value goes
       // through the URL reflection. The setter stores the string as given, so after form.action =
       // "" the attribute is empty but the property reads as the document's URL.
       if (!action || action->empty()) {
         return ToScript(Self(self).document().url());
       }
       return reflection::GetUrl(self, kAction);
     },
     &reflection::StringSetter<kAction>},
    ReflectEnumerated<kAutocomplete, &kAutocompleteEnumeration>("autocomplete"),
    ReflectEnumerated<kEnctype, &kEnctypeEnumeration>("enctype"),
    ReflectEnumerated<kEnctype, &kEnctypeEnumeration>("encoding"),
    ReflectEnumerated<kMethod, &kMethodEnumeration>("method"),
    ReflectString<kName>("name"),
    ReflectBoolean<kNoValidate>("noValidate"),
    ReflectString<kTarget>("target"),
    ReflectString<kRel>("rel"),
    {"elements",
     [](ScriptWrappable* self) {
       // "elements", "length" and the indexed and named access below all start from FormElements,
       // so they agree on which controls belong to the form.
       CefRefPtr<HtmlCollection> elements = FormElements(Self(self));
       return ToScript(elements.get());
     }},
    {"length",
     [](ScriptWrappable* self) {
       CefRefPtr<HtmlCollection> elements = FormElements(Self(self));
       return CefV8Value::CreateUInt(static_cast<uint32_t>(elements->length()));
     }},
};

const ScriptOperation kFormOperations[] = {
    {"reset", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       ResetForm(Self(self));
       return Nothing();
     }},
    {"checkValidity", 0, &AlwaysValid},
    {"reportValidity", 0, &AlwaysValid},
};

const ScriptIndexedProperties kFormIndexed = {
    [](ScriptWrappable* self) {
      CefRefPtr<HtmlCollection> elements = FormElements(Self(self));
      return static_cast<uint32_t>(elements->length());
    },
    [](ScriptWrappable* self, uint32_t index) {
      CefRefPtr<HtmlCollection> elements = FormElements(Self(self));
      return ToScript(static_cast<Node*>(elements->Item(index)));
    },
};

// The listed elements by id or name, in tree order; one of several of a
// name stands for all of them (a RadioNodeList is not made: the first).
const ScriptNamedProperties kFormNamed = {
    [](ScriptWrappable* self, const CefString& name) -> CefRefPtr<CefV8Value> {
      // The override_builtins flag below asks for HTML's rule that a control's name wins over the
      // form's own members: a control named "action" hides form.action. A name without a match
      // gives a null reference, not a script null.
      CefRefPtr<HtmlCollection> elements = FormElements(Self(self));
      Element* element = elements->NamedItem(name.ToString16());
      return element ? ToScript(static_cast<Node*>(element)) : nullptr;
    },
    [](ScriptWrappable* self) {
      CefRefPtr<HtmlCollection> elements = FormElements(Self(self));
      std::vector<CefString> names;
      for (const std::u16string& name : elements->SupportedPropertyNames()) {
        names.emplace_back(name);
      }
      return names;
    },
    nullptr,
    nullptr,
    /*override_builtins=*/true,
    /*unenumerable=*/true,
};

// Text fields' selection, kept over the value.
HtmlInputElement& Input(ScriptWrappable* self) {
  return NodeSelf<HtmlInputElement>(self);
}

// The types for which HTML gives the selection members a meaning. For others, such as "number" or
// "email", the selection getters give null and setSelectionRange() throws InvalidStateError.
bool HasSelection(const HtmlInputElement& input) {
  const std::u16string_view type = input.Type();
  return type == u"text" || type == u"search" || type == u"url" ||
         type == u"tel" || type == u"password";
}

CefRefPtr<CefV8Value> SelectionValue(const HtmlInputElement& input,
                                     uint32_t offset) {
  // Null rather than 0 lets script tell a type without selection from a caret at the start of the
  // text.
  return HasSelection(input) ? CefV8Value::CreateUInt(offset)
                             : CefV8Value::CreateNull();
}

// Two pairs here must stay apart: "defaultChecked" and "defaultValue" reflect the content
// attributes checked and value, while "checked" and "value" work on the element's current state.
const ScriptAttribute kInputAttributes[] = {
    ReflectString<kAccept>("accept"),
    ReflectString<kAlt>("alt"),
    ReflectString<kAutocomplete>("autocomplete"),
    ReflectBoolean<kChecked>("defaultChecked"),
    {"checked",
     [](ScriptWrappable* self) { return ToScript(Input(self).checkedness()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       // Goes through the setter meant for script, not through the checked attribute, so
       // "defaultChecked" is a separate path.
       Input(self).SetCheckedByScript(ToBoolean(value));
     }},
    ReflectString<kDirName>("dirName"),
    ReflectBoolean<kDisabled>("disabled"),
    {"form", &FormOf},
    // No file is ever chosen.
    {"files",
     [](ScriptWrappable* /*self*/) { return CefV8Value::CreateNull(); }},
    ReflectUnsignedLong<kHeight>("height"),
    ReflectUnsignedLong<kWidth>("width"),
    {"indeterminate",
     [](ScriptWrappable* self) {
       return ToScript(Input(self).indeterminate());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       Input(self).set_indeterminate(ToBoolean(value));
     }},
    {"labels", &LabelsValue},
    ReflectString<kMax>("max"),
    ReflectNonNegativeLong<kMaxLength>("maxLength"),
    ReflectString<kMin>("min"),
    ReflectNonNegativeLong<kMinLength>("minLength"),
    ReflectBoolean<kMultiple>("multiple"),
    ReflectString<kName>("name"),
    ReflectString<kPattern>("pattern"),
    ReflectString<kPlaceholder>("placeholder"),
    ReflectBoolean<kReadOnly>("readOnly"),
    ReflectBoolean<kRequired>("required"),
    ReflectUnsignedLong<kSize, 20>("size"),
    ReflectUrl<kSrc>("src"),
    ReflectString<kStep>("step"),
    {"type",
     [](ScriptWrappable* self) {
       return ToScript(std::u16string(Input(self).Type()));
     },
     &reflection::StringSetter<kType>},
    ReflectString<kValue>("defaultValue"),
    {"value",
     [](ScriptWrappable* self) { return ToScript(Input(self).Value()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // With null_to_empty, input.value = null clears the field instead of writing the word
       // "null". SetValue can refuse the text, and its error is then thrown to script.
       if (ToDOMString(value, &text, /*null_to_empty=*/true)) {
         ThrowIfError(Input(self).SetValue(std::move(text)));
       }
     }},
    {"willValidate",
     [](ScriptWrappable* self) {
       // readonly counts by presence: GetAttributeValue gives a pointer, so an empty readonly=""
       // already makes this false. The answer is independent of checkValidity(), which is true for
       // every control.
       return ToScript(!IsActuallyDisabled(Self(self)) &&
                       !Self(self).GetAttributeValue(Atom::Intern(kReadOnly)) &&
                       Input(self).Type() != u"hidden");
     }},
    {"selectionStart",
     [](ScriptWrappable* self) {
       return SelectionValue(Input(self), Input(self).selection_start());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       uint32_t start = 0;
       if (ToUnsignedLong(value, &start)) {
         HtmlInputElement& input = Input(self);
         // A start beyond the end takes the end with it, so the range is never inverted. From
         // 2..5, setting the start to 8 asks for 8..8, and setting it to 1 asks for 1..5.
         input.SetSelectionRange(start, std::max(start, input.selection_end()));
       }
     }},
    {"selectionEnd",
     [](ScriptWrappable* self) {
       return SelectionValue(Input(self), Input(self).selection_end());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       uint32_t end = 0;
       if (ToUnsignedLong(value, &end)) {
         HtmlInputElement& input = Input(self);
         // The mirror of the start: an end before the start pulls the start back. From 2..5,
         // setting the end to 1 asks for 1..1, and setting it to 9 asks for 2..9.
         input.SetSelectionRange(std::min(input.selection_start(), end), end);
       }
     }},
};

const ScriptOperation kInputOperations[] = {
    {"select", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       // The largest possible end stands for the end of the text, so the length need not be looked
       // up.
       Input(self).SetSelectionRange(0, UINT32_MAX);
       return Nothing();
     }},
    {"setSelectionRange", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       if (!RequireArguments(arguments, 2, "setSelectionRange",
                             "HTMLInputElement")) {
         return Nothing();
       }
       uint32_t start = 0;
       uint32_t end = 0;
       // Both numbers are converted before the input's type is looked at, so a failing conversion
       // is met before InvalidStateError. The second conversion is not run once the first has
       // failed.
       if (!ToUnsignedLong(arguments[0], &start) ||
           !ToUnsignedLong(arguments[1], &end)) {
         return Nothing();
       }
       if (!HasSelection(Input(self))) {
         ThrowIfError(
             DomException(DomExceptionName::kInvalidStateError,
                          "The input's type does not support selection."));
         return Nothing();
       }
       // An inverted range collapses at its end: setSelectionRange(7, 3) selects 3..3.
       Input(self).SetSelectionRange(std::min(start, end), end);
       return Nothing();
     }},
    {"checkValidity", 0, &AlwaysValid},
    {"reportValidity", 0, &AlwaysValid},
    // Nothing is validated, so no message is kept.
    {"setCustomValidity", 1,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& /*arguments*/) {
       return Nothing();
     }},
};

// HTMLTextAreaElement.

HtmlTextAreaElement& TextArea(ScriptWrappable* self) {
  return NodeSelf<HtmlTextAreaElement>(self);
}

const ScriptAttribute kTextAreaAttributes[] = {
    ReflectString<kAutocomplete>("autocomplete"),
    ReflectUnsignedLong<kCols, 20>("cols"),
    ReflectUnsignedLong<kRows, 2>("rows"),
    ReflectString<kDirName>("dirName"),
    ReflectBoolean<kDisabled>("disabled"),
    {"form", &FormOf},
    {"labels", &LabelsValue},
    ReflectNonNegativeLong<kMaxLength>("maxLength"),
    ReflectNonNegativeLong<kMinLength>("minLength"),
    ReflectString<kName>("name"),
    ReflectString<kPlaceholder>("placeholder"),
    ReflectBoolean<kReadOnly>("readOnly"),
    ReflectBoolean<kRequired>("required"),
    ReflectString<kWrap>("wrap"),
    {"type",
     [](ScriptWrappable* /*self*/) {
       return ToScript(std::u16string(u"textarea"));
     }},
    {"defaultValue",
     [](ScriptWrappable* self) {
       return ToScript(TextArea(self).DefaultValue());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // Unlike "value" below, null gets no special treatment here and is converted to a string
       // like other values.
       if (ToDOMString(value, &text)) {
         TextArea(self).SetDefaultValue(text);
       }
     }},
    {"value",
     [](ScriptWrappable* self) { return ToScript(TextArea(self).Value()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       if (ToDOMString(value, &text, /*null_to_empty=*/true)) {
         TextArea(self).SetValue(std::move(text));
       }
     }},
    {"textLength",
     [](ScriptWrappable* self) {
       // Counts UTF-16 code units, as script strings do: a character outside the basic plane
       // counts as 2.
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(TextArea(self).Value().size()));
     }},
};

const ScriptOperation kTextAreaOperations[] = {
    // The selection of a textarea is not kept.
    {"select", 0,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& /*arguments*/) {
       return Nothing();
     }},
    {"checkValidity", 0, &AlwaysValid},
    {"reportValidity", 0, &AlwaysValid},
};

// HTMLSelectElement.

HtmlSelectElement& Select(ScriptWrappable* self) {
  return NodeSelf<HtmlSelectElement>(self);
}

// Collects options by their owning select rather than by parent, so options inside an optgroup can
// belong too. The name test has to come first, since the cast is valid for option elements only.
// The filter holds a bare pointer to the select, not a reference. It must pick the same options as
// HtmlSelectElement::Options(), which "length", "item" and indexed access use.
CefRefPtr<HtmlCollection> OptionsOf(HtmlSelectElement& select) {
  const HtmlSelectElement* owner = &select;
  static const Atom option = Atom::Intern("option");
  return HtmlCollection::OwnedList(select, [owner](const Element& element) {
    return element.HasHtmlName(option) &&
           static_cast<const HtmlOptionElement&>(element).OwnerSelect() ==
               owner;
  });
}

const ScriptAttribute kSelectAttributes[] = {
    ReflectString<kAutocomplete>("autocomplete"),
    ReflectBoolean<kDisabled>("disabled"),
    {"form", &FormOf},
    {"labels", &LabelsValue},
    ReflectBoolean<kMultiple>("multiple"),
    ReflectString<kName>("name"),
    ReflectBoolean<kRequired>("required"),
    ReflectUnsignedLong<kSize>("size"),
    {"type",
     [](ScriptWrappable* self) {
       // Derived from whether the select is multiple; a type attribute in the markup plays no
       // part.
       return ToScript(std::u16string(
           Select(self).IsMultiple() ? u"select-multiple" : u"select-one"));
     }},
    {"options",
     [](ScriptWrappable* self) {
       CefRefPtr<HtmlCollection> options = OptionsOf(Select(self));
       return ToScript(options.get());
     }},
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(Select(self).Options().size()));
     }},
    {"selectedIndex",
     [](ScriptWrappable* self) {
       // Signed, because HTML uses -1 for no selection. The setter likewise accepts negative
       // numbers and leaves those and numbers past the end to SetSelectedIndex.
       return CefV8Value::CreateInt(Select(self).SelectedIndex());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       int32_t index = 0;
       if (ToLong(value, &index)) {
         Select(self).SetSelectedIndex(index);
       }
     }},
    {"value",
     [](ScriptWrappable* self) { return ToScript(Select(self).Value()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       if (ToDOMString(value, &text)) {
         Select(self).SetValue(text);
       }
     }},
    {"selectedOptions",
     [](ScriptWrappable* self) {
       // A snapshot in option order: selecting another option later does not change a list script
       // already holds. The vector holds references, which keep the chosen options alive.
       std::vector<CefRefPtr<Node>> selected;
       for (HtmlOptionElement* option : Select(self).Options()) {
         if (option->Selected()) {
           selected.emplace_back(option);
         }
       }
       CefRefPtr<StaticNodeList> list =
           StaticNodeList::Create(std::move(selected));
       return ToScript(static_cast<NodeList*>(list.get()));
     }},
};

const ScriptOperation kSelectOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t index = 0;
       if (!ToUnsignedLong(Argument(arguments, 0), &index)) {
         return Nothing();
       }
       std::vector<HtmlOptionElement*> options = Select(self).Options();
       // Out of range gives a script null. Under Web IDL's conversion -1 becomes 4294967295, which
       // lands here as well.
       return index < options.size()
                  ? ToScript(static_cast<Node*>(options[index]))
                  : CefV8Value::CreateNull();
     }},
    {"namedItem", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       // Uses the collection instead of the plain vector from Options() because the lookup by name
       // is the collection's.
       CefRefPtr<HtmlCollection> options = OptionsOf(Select(self));
       return ToScript(static_cast<Node*>(options->NamedItem(name)));
     }},
    // add(element, before): before is an element, an index or null.
    {"add", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Element* element = ArgumentAs<Element>(arguments, 0, "add");
       if (!element) {
         return Nothing();
       }
       HtmlSelectElement& select = Select(self);
       // A null before with the select as parent means append at the end. The branches below that
       // find a reference set both together, since the insertion needs before to be a child of
       // parent.
       Node* parent = &select;
       Node* before = nullptr;
       CefRefPtr<CefV8Value> reference = Argument(arguments, 1);
       // Only real numbers are taken as an index. The string "1" falls to the next branch, is no
       // element and ends in a TypeError.
       if (reference && (reference->IsInt() || reference->IsUInt() ||
                         reference->IsDouble())) {
         int32_t index = 0;
         ToLong(reference, &index);
         std::vector<HtmlOptionElement*> options = select.Options();
         // With three options, index 1 inserts before the second; -1 or 3 leaves before null, so
         // the element is appended. The parent is read from the option found, so when that option
         // sits in an optgroup the new element goes into the group.
         if (index >= 0 && static_cast<size_t>(index) < options.size()) {
           before = options[index];
           parent = before->parent();
         }
       } else if (reference && !IsNullish(reference)) {
         before = FromScript<Element>(reference);
         if (!before) {
           ThrowArgumentTypeError(1, "add", "HTMLElement");
           return Nothing();
         }
         // The reference may be a child or a grandchild of the select, which covers options inside
         // an optgroup. A detached element has no parent and is turned away first, before the
         // parent is followed further.
         if (!before->parent() || !(before->parent() == &select ||
                                    before->parent()->parent() == &select)) {
           ThrowIfError(DomException(DomExceptionName::kNotFoundError,
                                     "The reference is not in the select."));
           return Nothing();
         }
         parent = before->parent();
       }
       DomResult<CefRefPtr<Node>> inserted =
           PreInsert(CefRefPtr<Node>(element), *parent, before);
       // A default DomException stands for no error. The inserted node is not handed back, as
       // add() has no result.
       return VoidResult(inserted.IsError() ? inserted.error()
                                            : DomException());
     }},
    // remove() is ChildNode's; remove(index) takes an option out.
    {"remove", 0,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       HtmlSelectElement& select = Select(self);
       // This entry hides an inherited remove() of the same name, so the call without arguments
       // has to be served here. What counts is the number of arguments: remove(undefined) goes on
       // to the index conversion. A select without a parent is left as it is.
       if (arguments.empty()) {
         if (select.parent()) {
           Remove(select);
         }
         return Nothing();
       }
       int32_t index = 0;
       if (!ToLong(arguments[0], &index)) {
         return Nothing();
       }
       std::vector<HtmlOptionElement*> options = select.Options();
       // An index out of range is ignored without an error. Otherwise the option leaves whichever
       // parent it has, the select or an optgroup.
       if (index >= 0 && static_cast<size_t>(index) < options.size()) {
         Remove(*options[index]);
       }
       return Nothing();
     }},
    {"checkValidity", 0, &AlwaysValid},
    {"reportValidity", 0, &AlwaysValid},
};

const ScriptIndexedProperties kSelectIndexed = {
    [](ScriptWrappable* self) {
      return static_cast<uint32_t>(Select(self).Options().size());
    },
    [](ScriptWrappable* self, uint32_t index) {
      // The index has to be below the count the function above gives, as it is used on the vector
      // directly.
      return ToScript(static_cast<Node*>(Select(self).Options()[index]));
    },
};

// HTMLOptionElement.

HtmlOptionElement& Option(ScriptWrappable* self) {
  return NodeSelf<HtmlOptionElement>(self);
}

// "label" and "value" are read through the element but written to the content attribute, since
// HTML lets both fall back on the option's text when the attribute is missing. "defaultSelected"
// is the selected attribute; "selected" is the current state.
const ScriptAttribute kOptionAttributes[] = {
    ReflectBoolean<kDisabled>("disabled"),
    {"form",
     [](ScriptWrappable* self) {
       // An option has a form only through its select; outside of one the result comes from a null
       // node.
       HtmlSelectElement* select = Option(self).OwnerSelect();
       return ToScript(
           static_cast<Node*>(select ? FormOwner(*select) : nullptr));
     }},
    {"label",
     [](ScriptWrappable* self) { return ToScript(Option(self).Label()); },
     &reflection::StringSetter<kLabel>},
    ReflectBoolean<kSelected>("defaultSelected"),
    {"selected",
     [](ScriptWrappable* self) { return ToScript(Option(self).Selected()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       Option(self).SetSelected(ToBoolean(value));
     }},
    {"value",
     [](ScriptWrappable* self) { return ToScript(Option(self).Value()); },
     &reflection::StringSetter<kValue>},
    {"text",
     [](ScriptWrappable* self) { return ToScript(Option(self).Text()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       if (ToDOMString(value, &text)) {
         Option(self).SetTextContent(text);
       }
     }},
    {"index",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateInt(Option(self).Index());
     }},
};

// new Option(text, value, defaultSelected, selected).
CefRefPtr<ScriptWrappable> ConstructOption(const CefV8ValueList& arguments) {
  // Strings are converted before the element is made, so a failure returns null with nothing
  // created. The value is optional to keep absent apart from empty: new Option("a") has no value
  // attribute, new Option("a", "") has an empty one.
  std::u16string text;
  std::optional<std::u16string> value;
  if (HasArgument(arguments, 0) && !StringArgument(arguments, 0, &text)) {
    return nullptr;
  }
  if (HasArgument(arguments, 1)) {
    std::u16string given;
    if (!StringArgument(arguments, 1, &given)) {
      return nullptr;
    }
    value = std::move(given);
  }
  CefRefPtr<Document> document = CurrentDocument();
  CefRefPtr<HtmlOptionElement> option = HtmlOptionElement::Create(*document);
  if (!text.empty()) {
    option->SetTextContent(text);
  }
  if (value) {
    option->SetAttributeValue(Atom::Intern(kValue), std::move(*value));
  }
  if (ToBoolean(Argument(arguments, 2))) {
    option->SetAttributeValue(Atom::Intern(kSelected), u"");
  }
  // Has to follow the selected attribute, because the fourth argument alone decides the current
  // state. new Option("a", "1", true) carries the attribute but ends up not selected.
  option->set_selectedness(ToBoolean(Argument(arguments, 3)));
  // Goes to the ScriptWrappable base by way of Node. The returned reference is taken before the
  // local one is dropped, so the new option stays alive.
  return CefRefPtr<ScriptWrappable>(static_cast<Node*>(option.get()));
}

// HTMLButtonElement.

const ScriptAttribute kButtonAttributes[] = {
    ReflectBoolean<kDisabled>("disabled"),
    {"form", &FormOf},
    {"labels", &LabelsValue},
    ReflectString<kName>("name"),
    ReflectEnumerated<kType, &kButtonTypeEnumeration>("type"),
    ReflectString<kValue>("value"),
};

const ScriptOperation kButtonOperations[] = {
    {"checkValidity", 0, &AlwaysValid},
    {"reportValidity", 0, &AlwaysValid},
};

// HTMLLabelElement.

const ScriptAttribute kLabelAttributes[] = {
    ReflectString<kFor>("htmlFor"),
    {"control",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(LabeledControl(Self(self))));
     }},
    {"form",
     [](ScriptWrappable* self) {
       // A label's form is that of its labeled control, not the form around the label. Without a
       // control it is null even inside a form.
       Element* control = LabeledControl(Self(self));
       return ToScript(
           static_cast<Node*>(control ? FormOwner(*control) : nullptr));
     }},
};

}  // namespace

// The interfaces stand outside the unnamed namespace, and the header declares them extern; without
// that declaration a const object would be local to its source file.
const ScriptInterface kHtmlFormElementInterface = {
    .name = "HTMLFormElement",
    .parent = &kHtmlElementInterface,
    .operations = kFormOperations,
    .attributes = kFormAttributes,
    .indexed = &kFormIndexed,
    .named = &kFormNamed,
};

// The parent is held by address, so it need not be initialized before this object.
const ScriptInterface kHtmlInputElementInterface = {
    .name = "HTMLInputElement",
    .parent = &kHtmlElementInterface,
    .operations = kInputOperations,
    .attributes = kInputAttributes,
};

const ScriptInterface kHtmlTextAreaElementInterface = {
    .name = "HTMLTextAreaElement",
    .parent = &kHtmlElementInterface,
    .operations = kTextAreaOperations,
    .attributes = kTextAreaAttributes,
};

// Has indexed access but no named access: select[0] works through kSelectIndexed, while a lookup
// by name goes through namedItem().
const ScriptInterface kHtmlSelectElementInterface = {
    .name = "HTMLSelectElement",
    .parent = &kHtmlElementInterface,
    .operations = kSelectOperations,
    .attributes = kSelectAttributes,
    .indexed = &kSelectIndexed,
};

const ScriptInterface kHtmlOptionElementInterface = {
    .name = "HTMLOptionElement",
    .parent = &kHtmlElementInterface,
    .attributes = kOptionAttributes,
};

// Adds nothing but the constructor and takes the members from its parent. ConstructOption hangs
// here and not on HTMLOptionElement, so the script name to construct with is Option.
const ScriptInterface kOptionInterface = {
    .name = "Option",
    .parent = &kHtmlOptionElementInterface,
    .constructor = &ConstructOption,
};

const ScriptInterface kHtmlButtonElementInterface = {
    .name = "HTMLButtonElement",
    .parent = &kHtmlElementInterface,
    .operations = kButtonOperations,
    .attributes = kButtonAttributes,
};

const ScriptInterface kHtmlLabelElementInterface = {
    .name = "HTMLLabelElement",
    .parent = &kHtmlElementInterface,
    .attributes = kLabelAttributes,
};

}  // namespace velto::renderer::dom
