// The DOM Standard's tree algorithms, named as it names them. Every change
// to a tree's shape goes through these, which keep the bookkeeping (the
// connected flag, the id map, the version collections cache against) and
// run the document's hooks (document_observer.h).
#ifndef PLATFORM_RENDERER_DOM_TREE_MUTATION_H_
#define PLATFORM_RENDERER_DOM_TREE_MUTATION_H_

#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

// HierarchyRequestError or NotFoundError when |node| may not go into
// |parent| before |child| (null: at the end).
DomException EnsurePreInsertionValidity(const Node& node,
                                        const Node& parent,
                                        const Node* child);
DomResult<CefRefPtr<Node>> PreInsert(CefRefPtr<Node> node,
                                     Node& parent,
                                     Node* child);
// Unchecked: the caller knows the insertion is valid.
void Insert(Node& node,
            Node& parent,
            Node* child,
            bool suppress_observers = false);
DomResult<CefRefPtr<Node>> Append(CefRefPtr<Node> node, Node& parent);
// Replaces |child| with |node| within |parent|; gives |child|.
DomResult<CefRefPtr<Node>> Replace(Node& child,
                                   CefRefPtr<Node> node,
                                   Node& parent);
// |node| may be null: |parent| is emptied.
void ReplaceAll(Node* node, Node& parent);
// A Text node of |text| (none when empty) replaces all of |parent|'s
// children.
void StringReplaceAll(std::u16string_view text, Node& parent);
DomResult<CefRefPtr<Node>> PreRemove(Node& child, Node& parent);
// |node| must have a parent.
void Remove(Node& node, bool suppress_observers = false);
void Adopt(Node& node, Document& document);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_TREE_MUTATION_H_
