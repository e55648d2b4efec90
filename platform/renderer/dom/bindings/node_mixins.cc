/*
 * Implements the natives that several node interfaces share, each turning a script call into a
 * call on the receiver's Node. The getters wrap what the node returns. Methods taking nodes or
 * strings all run through WithNodes, which converts the whole argument list first, then applies
 * one tree operation and turns its error into a script exception. The selector queries convert a
 * single string, run the query and throw its error before touching the result. A null return means
 * that there is no value or that an exception was thrown.
 */
#include "platform/renderer/dom/bindings/node_mixins.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/node_list.h"
#include "platform/renderer/dom/node_operations.h"
#include "platform/renderer/dom/selector_queries.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// The cast behind this is unchecked, so these natives may be installed only on interfaces whose
// receivers are nodes.
Node& Self(ScriptWrappable* receiver) {
  return NodeSelf(receiver);
}

// "(Node or DOMString)...": false when a conversion threw.
bool NodesOrStrings(const CefV8ValueList& arguments,
                    std::vector<NodeOrString>* nodes) {
  nodes->reserve(arguments.size());
  for (const CefRefPtr<CefV8Value>& argument : arguments) {
    // Tested before the string conversion, because a node is an object that would otherwise be
    // turned into text.
    if (Node* node = FromScript<Node>(argument)) {
      // Takes a reference, so the node stays alive while later arguments are converted and the
      // operation runs.
      nodes->emplace_back(CefRefPtr<Node>(node));
      continue;
    }
    std::u16string text;
    if (!ToDOMString(argument, &text)) {
      return false;
    }
    nodes->emplace_back(std::move(text));
  }
  return true;
}

// The operation is a template argument, so each instance is an ordinary function with the
// operation fixed at compile time.
template <DomException (*Operation)(Node&, const std::vector<NodeOrString>&)>
CefRefPtr<CefV8Value> WithNodes(ScriptWrappable* self,
                                const CefV8ValueList& arguments) {
  std::vector<NodeOrString> nodes;
  // The operation runs only once every argument is converted. If the third of three throws, the
  // first two are not inserted either and the partly filled vector is dropped.
  if (!NodesOrStrings(arguments, &nodes)) {
    return nullptr;
  }
  return VoidResult(Operation(Self(self), nodes));
}

}  // namespace

CefRefPtr<CefV8Value> ParentNodeChildren(ScriptWrappable* self) {
  // The local reference keeps the collection alive while it is being wrapped from a raw pointer.
  CefRefPtr<HtmlCollection> children = Self(self).Children();
  return ToScript(children.get());
}

CefRefPtr<CefV8Value> ParentNodeFirstElementChild(ScriptWrappable* self) {
  // The upcast hands ToScript a Node pointer, as the other element getters here do, instead of an
  // Element one.
  return ToScript(static_cast<Node*>(Self(self).FirstElementChild()));
}

CefRefPtr<CefV8Value> ParentNodeLastElementChild(ScriptWrappable* self) {
  return ToScript(static_cast<Node*>(Self(self).LastElementChild()));
}

CefRefPtr<CefV8Value> ParentNodeChildElementCount(ScriptWrappable* self) {
  return CefV8Value::CreateUInt(
      static_cast<uint32_t>(Self(self).ChildElementCount()));
}

CefRefPtr<CefV8Value> ParentNodePrepend(ScriptWrappable* self,
                                        const CefV8ValueList& arguments) {
  return WithNodes<&PrependNodes>(self, arguments);
}

CefRefPtr<CefV8Value> ParentNodeAppend(ScriptWrappable* self,
                                       const CefV8ValueList& arguments) {
  return WithNodes<&AppendNodes>(self, arguments);
}

CefRefPtr<CefV8Value> ParentNodeReplaceChildren(
    ScriptWrappable* self,
    const CefV8ValueList& arguments) {
  return WithNodes<&ReplaceChildren>(self, arguments);
}

CefRefPtr<CefV8Value> ParentNodeQuerySelector(ScriptWrappable* self,
                                              const CefV8ValueList& arguments) {
  std::u16string selectors;
  // The count check comes first and short-circuits, so index 0 is read only when an argument
  // exists.
  if (!RequireArguments(arguments, 1, "querySelector", "Node") ||
      !StringArgument(arguments, 0, &selectors)) {
    return nullptr;
  }
  DomResult<Element*> result = QuerySelector(Self(self), selectors);
  // A default DomException stands for no error here, so a successful query passes through. value()
  // is read only after this check.
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  return ToScript(static_cast<Node*>(result.value()));
}

CefRefPtr<CefV8Value> ParentNodeQuerySelectorAll(
    ScriptWrappable* self,
    const CefV8ValueList& arguments) {
  std::u16string selectors;
  if (!RequireArguments(arguments, 1, "querySelectorAll", "Node") ||
      !StringArgument(arguments, 0, &selectors)) {
    return nullptr;
  }
  DomResult<CefRefPtr<NodeList>> result =
      QuerySelectorAll(Self(self), selectors);
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  // result still holds its reference to the list while the raw pointer is wrapped.
  return ToScript(result.value().get());
}

CefRefPtr<CefV8Value> ChildNodeBefore(ScriptWrappable* self,
                                      const CefV8ValueList& arguments) {
  return WithNodes<&InsertNodesBefore>(self, arguments);
}

CefRefPtr<CefV8Value> ChildNodeAfter(ScriptWrappable* self,
                                     const CefV8ValueList& arguments) {
  return WithNodes<&InsertNodesAfter>(self, arguments);
}

CefRefPtr<CefV8Value> ChildNodeReplaceWith(ScriptWrappable* self,
                                           const CefV8ValueList& arguments) {
  return WithNodes<&ReplaceWithNodes>(self, arguments);
}

CefRefPtr<CefV8Value> ChildNodeRemove(ScriptWrappable* self,
                                      const CefV8ValueList& /*arguments*/) {
  RemoveFromParent(Self(self));
  // Removal reports no error, so there is nothing to pass through VoidResult.
  return nullptr;
}

CefRefPtr<CefV8Value> PreviousElementSibling(ScriptWrappable* self) {
  return ToScript(static_cast<Node*>(Self(self).PreviousElementSibling()));
}

CefRefPtr<CefV8Value> NextElementSibling(ScriptWrappable* self) {
  return ToScript(static_cast<Node*>(Self(self).NextElementSibling()));
}

}  // namespace velto::renderer::dom
