/*
 * Describes the character data node types to the script engine as static tables of attributes and
 * operations. A script call lands in a table's lambda, which checks and converts the arguments,
 * calls the C++ node, then turns the result into a script value or a thrown exception. Arguments
 * are converted before the node is changed, so a failed conversion leaves it as it was. The
 * interfaces at the end tie the tables together and form a parent chain, through which Text and
 * Comment share the CharacterData members.
 */
#include "platform/renderer/dom/bindings/character_data_binding.h"

#include <string>
#include <utility>

#include "platform/renderer/dom/bindings/document_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/node_mixins.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

CharacterData& Self(ScriptWrappable* receiver) {
  return NodeSelf<CharacterData>(receiver);
}

// Gives the null result its full type. A lambda's return type is deduced, so a bare nullptr beside
// a ToScript() return would not compile.
CefRefPtr<CefV8Value> Nothing() {
  return nullptr;
}

// "unsigned long" offsets and counts.
bool Offsets(const CefV8ValueList& arguments,
             const char* operation,
             size_t count,
             uint32_t* first,
             uint32_t* second = nullptr) {
  // |count| is how many arguments the operation requires, not how many are converted here:
  // insertData passes 2 but converts only its offset. The count is tested first, so the indexing
  // after it stays within the list.
  return RequireArguments(arguments, count, operation, "CharacterData") &&
         ToUnsignedLong(arguments[0], first) &&
         (!second || ToUnsignedLong(arguments[1], second));
}

constexpr std::array<ScriptAttribute, 2> kCharacterDataOwnAttributes = {{
    {"data", [](ScriptWrappable* self) { return ToScript(Self(self).data()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string data;
       // Assigning null stores an empty string. If the conversion fails, the data is not touched.
       if (ToDOMString(value, &data, /*null_to_empty=*/true)) {
         Self(self).SetData(data);
       }
     }},
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(Self(self).length()));
     }},
}};
// The shared mixin members are joined on at compile time, which is why the own members sit in a
// constexpr std::array rather than a plain array.
constexpr auto kCharacterDataAttributes =
    Concat(kCharacterDataOwnAttributes, kNonDocumentTypeChildNodeAttributes);

constexpr std::array<ScriptOperation, 5> kCharacterDataOwnOperations = {{
    {"substringData", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t offset = 0;
       uint32_t count = 0;
       if (!Offsets(arguments, "substringData", 2, &offset, &count)) {
         return Nothing();
       }
       DomResult<std::u16string> result =
           Self(self).SubstringData(offset, count);
       // error() is read only when there is one; a default DomException stands for success.
       // value() may be read only after ThrowIfError() has returned false.
       if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
         return Nothing();
       }
       return ToScript(result.value());
     }},
    {"appendData", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string data;
       if (RequireArguments(arguments, 1, "appendData", "CharacterData") &&
           StringArgument(arguments, 0, &data)) {
         Self(self).AppendData(data);
       }
       return Nothing();
     }},
    {"insertData", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t offset = 0;
       std::u16string data;
       if (!Offsets(arguments, "insertData", 2, &offset) ||
           !StringArgument(arguments, 1, &data)) {
         return Nothing();
       }
       return VoidResult(Self(self).InsertData(offset, data));
     }},
    {"deleteData", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t offset = 0;
       uint32_t count = 0;
       if (!Offsets(arguments, "deleteData", 2, &offset, &count)) {
         return Nothing();
       }
       return VoidResult(Self(self).DeleteData(offset, count));
     }},
    {"replaceData", 3,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t offset = 0;
       uint32_t count = 0;
       std::u16string data;
       // Conversions run in argument order, offset, count, then data, and the first failure ends
       // the call before ReplaceData() is reached.
       if (!Offsets(arguments, "replaceData", 3, &offset, &count) ||
           !StringArgument(arguments, 2, &data)) {
         return Nothing();
       }
       return VoidResult(Self(self).ReplaceData(offset, count, data));
     }},
}};
constexpr auto kCharacterDataOperations =
    Concat(kCharacterDataOwnOperations, kChildNodeOperations);

// A missing argument counts as success and leaves |data| empty, so false means only that a
// conversion failed.
bool OptionalData(const CefV8ValueList& arguments, std::u16string* data) {
  return !HasArgument(arguments, 0) || ToDOMString(arguments[0], data);
}

// new Text() with no argument makes an empty text node. The node is created by the current
// document, as a constructor call has no receiver to take one from.
CefRefPtr<ScriptWrappable> ConstructText(const CefV8ValueList& arguments) {
  std::u16string data;
  if (!OptionalData(arguments, &data)) {
    return nullptr;
  }
  return CurrentDocument()->CreateTextNode(std::move(data));
}

CefRefPtr<ScriptWrappable> ConstructComment(const CefV8ValueList& arguments) {
  std::u16string data;
  if (!OptionalData(arguments, &data)) {
    return nullptr;
  }
  return CurrentDocument()->CreateComment(std::move(data));
}

const ScriptAttribute kTextAttributes[] = {
    {"wholeText",
     [](ScriptWrappable* self) {
       return ToScript(NodeSelf<Text>(self).WholeText());
     }},
};

const ScriptOperation kTextOperations[] = {
    {"splitText", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t offset = 0;
       if (!RequireArguments(arguments, 1, "splitText", "Text") ||
           !ToUnsignedLong(arguments[0], &offset)) {
         return Nothing();
       }
       DomResult<CefRefPtr<Text>> result =
           NodeSelf<Text>(self).SplitText(offset);
       if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
         return Nothing();
       }
       // The cast to the base type selects the ToScript() overload for nodes.
       return ToScript(static_cast<Node*>(result.value().get()));
     }},
};

const ScriptAttribute kProcessingInstructionAttributes[] = {
    {"target",
     [](ScriptWrappable* self) {
       return ToScript(NodeSelf<ProcessingInstruction>(self).target());
     }},
};

}  // namespace

// No constructor is given here, unlike Text and Comment below.
const ScriptInterface kCharacterDataInterface = {
    .name = "CharacterData",
    .parent = &kNodeInterface,
    .operations = kCharacterDataOperations,
    .attributes = kCharacterDataAttributes,
};

const ScriptInterface kTextInterface = {
    .name = "Text",
    .parent = &kCharacterDataInterface,
    .constructor = &ConstructText,
    .operations = kTextOperations,
    .attributes = kTextAttributes,
};

// Adds no members of its own; splitText and wholeText come from Text, and the data members from
// CharacterData one step further up.
const ScriptInterface kCdataSectionInterface = {
    .name = "CDATASection",
    .parent = &kTextInterface,
};

const ScriptInterface kCommentInterface = {
    .name = "Comment",
    .parent = &kCharacterDataInterface,
    .constructor = &ConstructComment,
};

const ScriptInterface kProcessingInstructionInterface = {
    .name = "ProcessingInstruction",
    .parent = &kCharacterDataInterface,
    .attributes = kProcessingInstructionAttributes,
};

}  // namespace velto::renderer::dom
