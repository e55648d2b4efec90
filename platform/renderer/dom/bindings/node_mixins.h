// The members that several node interfaces share (WebIDL mixins):
// ParentNode (Element, Document, DocumentFragment: children, the element
// counts, append/prepend/replaceChildren, the selector queries), ChildNode
// (Element, CharacterData, DocumentType: before/after/replaceWith/remove)
// and NonDocumentTypeChildNode (Element, CharacterData). Each interface's
// table joins them to its own members with Concat.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_NODE_MIXINS_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_NODE_MIXINS_H_

#include <algorithm>
#include <array>
#include <cstddef>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Node;

// Attribute getters take only the receiver. The operations below also take the argument list, and
// these two shapes are what the tables at the end of this header store.
CefRefPtr<CefV8Value> ParentNodeChildren(ScriptWrappable* self);
CefRefPtr<CefV8Value> ParentNodeFirstElementChild(ScriptWrappable* self);
CefRefPtr<CefV8Value> ParentNodeLastElementChild(ScriptWrappable* self);
CefRefPtr<CefV8Value> ParentNodeChildElementCount(ScriptWrappable* self);
// The receiver is the parent here: the arguments become its children. In the ChildNode functions
// further down, the receiver is the child whose position or place is used.
CefRefPtr<CefV8Value> ParentNodePrepend(ScriptWrappable* self,
                                        const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> ParentNodeAppend(ScriptWrappable* self,
                                       const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> ParentNodeReplaceChildren(
    ScriptWrappable* self,
    const CefV8ValueList& arguments);
// Both selector queries need one argument and return null after throwing, whether for a missing
// argument, a failed conversion or a selector error.
CefRefPtr<CefV8Value> ParentNodeQuerySelector(ScriptWrappable* self,
                                              const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> ParentNodeQuerySelectorAll(
    ScriptWrappable* self,
    const CefV8ValueList& arguments);

CefRefPtr<CefV8Value> ChildNodeBefore(ScriptWrappable* self,
                                      const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> ChildNodeAfter(ScriptWrappable* self,
                                     const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> ChildNodeReplaceWith(ScriptWrappable* self,
                                           const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> ChildNodeRemove(ScriptWrappable* self,
                                      const CefV8ValueList& arguments);

CefRefPtr<CefV8Value> PreviousElementSibling(ScriptWrappable* self);
CefRefPtr<CefV8Value> NextElementSibling(ScriptWrappable* self);

// The entries give a name and a getter but no setter, unlike the reflected attributes, which
// supply a third item.
inline constexpr std::array<ScriptAttribute, 4> kParentNodeAttributes = {{
    {"children", &ParentNodeChildren},
    {"firstElementChild", &ParentNodeFirstElementChild},
    {"lastElementChild", &ParentNodeLastElementChild},
    {"childElementCount", &ParentNodeChildElementCount},
}};
// The number is 1 where the native demands an argument through RequireArguments and 0 for the
// variadic ones, which accept an empty list. Keep it in step with the native when either changes.
inline constexpr std::array<ScriptOperation, 5> kParentNodeOperations = {{
    {"prepend", 0, &ParentNodePrepend},
    {"append", 0, &ParentNodeAppend},
    {"replaceChildren", 0, &ParentNodeReplaceChildren},
    {"querySelector", 1, &ParentNodeQuerySelector},
    {"querySelectorAll", 1, &ParentNodeQuerySelectorAll},
}};
// remove shares the operation signature and ignores whatever arguments it is given.
inline constexpr std::array<ScriptOperation, 4> kChildNodeOperations = {{
    {"before", 0, &ChildNodeBefore},
    {"after", 0, &ChildNodeAfter},
    {"replaceWith", 0, &ChildNodeReplaceWith},
    {"remove", 0, &ChildNodeRemove},
}};
// Kept apart from the ChildNode operations because document types take those but not these two
// getters.
inline constexpr std::array<ScriptAttribute, 2>
    kNonDocumentTypeChildNodeAttributes = {{
        {"previousElementSibling", &PreviousElementSibling},
        {"nextElementSibling", &NextElementSibling},
    }};

// The members of several tables in one, in order.
template <class T, size_t... N>
constexpr auto Concat(const std::array<T, N>&... parts) {
  // The size is the sum of the parts: joining kParentNodeAttributes (4) with
  // kNonDocumentTypeChildNodeAttributes (2) gives 6. All parts must share one element type, which
  // must be default constructible as the slots are first value-initialized.
  std::array<T, (N + ...)> joined{};
  // The comma fold runs left to right, and each step copies before it advances at. With parts of 4
  // and 2, the first fills slots 0 to 3 and the second starts at 4. Duplicate names are not
  // merged.
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), joined.begin() + at),
    at += parts.size()),
   ...);
  return joined;
}

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_NODE_MIXINS_H_
