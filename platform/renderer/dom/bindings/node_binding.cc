#include "platform/renderer/dom/bindings/node_binding.h"

#include <optional>
#include <string>

#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/child_node_list.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/namespace_lookup.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

Node& Self(ScriptWrappable* receiver) {
  return NodeSelf(receiver);
}

CefRefPtr<CefV8Value> SetTextContent(ScriptWrappable* self,
                                     const CefRefPtr<CefV8Value>& value,
                                     bool node_value) {
  // Null reads as "" ([LegacyNullToEmptyString]-like: the attribute is
  // "DOMString?").
  std::u16string text;
  if (!IsNullish(value) && !ToDOMString(value, &text)) {
    return nullptr;
  }
  if (node_value) {
    Self(self).SetNodeValue(text);
  } else {
    Self(self).SetTextContent(text);
  }
  return nullptr;
}

const ScriptAttribute kAttributes[] = {
    {"nodeType",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateInt(static_cast<int>(Self(self).type()));
     }},
    {"nodeName",
     [](ScriptWrappable* self) { return ToScript(Self(self).NodeName()); }},
    {"baseURI",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).document().BaseUrl());
     }},
    {"isConnected",
     [](ScriptWrappable* self) { return ToScript(Self(self).IsConnected()); }},
    {"ownerDocument",
     [](ScriptWrappable* self) {
       Node& node = Self(self);
       return node.IsDocument() ? CefV8Value::CreateNull()
                                : ToScript(&node.document());
     }},
    {"parentNode",
     [](ScriptWrappable* self) { return ToScript(Self(self).parent()); }},
    {"parentElement",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(Self(self).ParentElement()));
     }},
    {"childNodes",
     [](ScriptWrappable* self) {
       CefRefPtr<ChildNodeList> list = Self(self).ChildNodes();
       return ToScript(static_cast<NodeList*>(list.get()));
     }},
    {"firstChild",
     [](ScriptWrappable* self) { return ToScript(Self(self).first_child()); }},
    {"lastChild",
     [](ScriptWrappable* self) { return ToScript(Self(self).last_child()); }},
    {"previousSibling",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).previous_sibling());
     }},
    {"nextSibling",
     [](ScriptWrappable* self) { return ToScript(Self(self).next_sibling()); }},
    {"nodeValue",
     [](ScriptWrappable* self) { return ToScript(Self(self).NodeValue()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       SetTextContent(self, value, /*node_value=*/true);
     }},
    {"textContent",
     [](ScriptWrappable* self) { return ToScript(Self(self).TextContent()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       SetTextContent(self, value, /*node_value=*/false);
     }},
};

// An argument that is a node or null ("Node?").
bool NullableNodeArgument(const CefV8ValueList& arguments,
                          size_t index,
                          const char* operation,
                          Node** node) {
  CefRefPtr<CefV8Value> value = Argument(arguments, index);
  if (IsNullish(value)) {
    *node = nullptr;
    return true;
  }
  *node = ArgumentAs<Node>(arguments, index, operation);
  return *node != nullptr;
}

const ScriptOperation kOperations[] = {
    {"getRootNode", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       return ToScript(&Self(self).Root());
     }},
    {"hasChildNodes", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       return ToScript(Self(self).HasChildren());
     }},
    {"normalize", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       Self(self).Normalize();
       return CefRefPtr<CefV8Value>();
     }},
    {"cloneNode", 0,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       CefRefPtr<Node> copy =
           Self(self).CloneNode(ToBoolean(Argument(arguments, 0)));
       return ToScript(copy.get());
     }},
    {"isEqualNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* other = nullptr;
       if (!NullableNodeArgument(arguments, 0, "isEqualNode", &other)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(Self(self).IsEqualNode(other));
     }},
    {"isSameNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* other = nullptr;
       if (!NullableNodeArgument(arguments, 0, "isSameNode", &other)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(Self(self).IsSameNode(other));
     }},
    {"compareDocumentPosition", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* other = ArgumentAs<Node>(arguments, 0, "compareDocumentPosition");
       if (!other) {
         return CefRefPtr<CefV8Value>();
       }
       return CefV8Value::CreateInt(Self(self).CompareDocumentPosition(*other));
     }},
    {"contains", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* other = nullptr;
       if (!NullableNodeArgument(arguments, 0, "contains", &other)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(other && Self(self).IsInclusiveAncestorOf(*other));
     }},
    {"lookupPrefix", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::optional<std::u16string> namespace_uri;
       if (!NullableStringArgument(arguments, 0, &namespace_uri)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(LocateNamespacePrefix(Self(self), namespace_uri));
     }},
    {"lookupNamespaceURI", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::optional<std::u16string> prefix;
       if (!NullableStringArgument(arguments, 0, &prefix)) {
         return CefRefPtr<CefV8Value>();
       }
       return ToScript(LocateNamespace(Self(self), prefix));
     }},
    {"isDefaultNamespace", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::optional<std::u16string> namespace_uri;
       if (!NullableStringArgument(arguments, 0, &namespace_uri)) {
         return CefRefPtr<CefV8Value>();
       }
       if (namespace_uri && namespace_uri->empty()) {
         namespace_uri.reset();
       }
       return ToScript(LocateNamespace(Self(self), std::nullopt) ==
                       namespace_uri);
     }},
    {"insertBefore", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* node = ArgumentAs<Node>(arguments, 0, "insertBefore");
       Node* child = nullptr;
       if (!node || !RequireArguments(arguments, 2, "insertBefore", "Node") ||
           !NullableNodeArgument(arguments, 1, "insertBefore", &child)) {
         return CefRefPtr<CefV8Value>();
       }
       return NodeResult(Self(self).InsertBefore(node, child));
     }},
    {"appendChild", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* node = ArgumentAs<Node>(arguments, 0, "appendChild");
       if (!node) {
         return CefRefPtr<CefV8Value>();
       }
       return NodeResult(Self(self).AppendChild(node));
     }},
    {"replaceChild", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* node = ArgumentAs<Node>(arguments, 0, "replaceChild");
       Node* child =
           node ? ArgumentAs<Node>(arguments, 1, "replaceChild") : nullptr;
       if (!child) {
         return CefRefPtr<CefV8Value>();
       }
       return NodeResult(Self(self).ReplaceChild(node, *child));
     }},
    {"removeChild", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* child = ArgumentAs<Node>(arguments, 0, "removeChild");
       if (!child) {
         return CefRefPtr<CefV8Value>();
       }
       return NodeResult(Self(self).RemoveChild(*child));
     }},
};

const ScriptConstant kConstants[] = {
    {"ELEMENT_NODE", 1},
    {"ATTRIBUTE_NODE", 2},
    {"TEXT_NODE", 3},
    {"CDATA_SECTION_NODE", 4},
    {"ENTITY_REFERENCE_NODE", 5},
    {"ENTITY_NODE", 6},
    {"PROCESSING_INSTRUCTION_NODE", 7},
    {"COMMENT_NODE", 8},
    {"DOCUMENT_NODE", 9},
    {"DOCUMENT_TYPE_NODE", 10},
    {"DOCUMENT_FRAGMENT_NODE", 11},
    {"NOTATION_NODE", 12},
    {"DOCUMENT_POSITION_DISCONNECTED", Node::kDocumentPositionDisconnected},
    {"DOCUMENT_POSITION_PRECEDING", Node::kDocumentPositionPreceding},
    {"DOCUMENT_POSITION_FOLLOWING", Node::kDocumentPositionFollowing},
    {"DOCUMENT_POSITION_CONTAINS", Node::kDocumentPositionContains},
    {"DOCUMENT_POSITION_CONTAINED_BY", Node::kDocumentPositionContainedBy},
    {"DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC",
     Node::kDocumentPositionImplementationSpecific},
};

}  // namespace

const ScriptInterface kNodeInterface = {
    .name = "Node",
    .parent = &kEventTargetInterface,
    .operations = kOperations,
    .attributes = kAttributes,
    .constants = kConstants,
};

template <>
const ScriptInterface& InterfaceFor<Node>() {
  return kNodeInterface;
}

CefRefPtr<CefV8Value> NodeResult(DomResult<CefRefPtr<Node>> result) {
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  return ToScript(result.value().get());
}

CefRefPtr<CefV8Value> VoidResult(const DomException& error) {
  ThrowIfError(error);
  return nullptr;
}

}  // namespace velto::renderer::dom
