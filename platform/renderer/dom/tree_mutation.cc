/*
 * Changes the child lists of nodes, with the DOM standard's validity checks before the change and
 * the bookkeeping and observer calls around it. PreInsert, Append, Replace and PreRemove check
 * first and return an exception with the tree untouched; Insert, Remove, Adopt and ReplaceAll do
 * no such checks and rely on their callers. Insert has Adopt take a node out of its old parent,
 * through Remove, before linking it. Observers run midway and may change the tree, so nodes are
 * held by reference, lists are copied up front and parents are looked at again.
 */
#include "platform/renderer/dom/tree_mutation.h"

#include <utility>
#include <vector>

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_observer.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/node_tree.h"
#include "platform/renderer/dom/text.h"

namespace velto::renderer::dom {

namespace {

DomException HierarchyRequest(const char* why) {
  return DomException(DomExceptionName::kHierarchyRequestError, why);
}

// |other_than| is passed over, so a replacement can ignore the child that is about to go.
bool HasElementChild(const Node& parent, const Node* other_than = nullptr) {
  for (Node* child = parent.first_child(); child;
       child = child->next_sibling()) {
    if (child->IsElement() && child != other_than) {
      return true;
    }
  }
  return false;
}

bool HasDoctypeChild(const Node& parent, const Node* other_than = nullptr) {
  for (Node* child = parent.first_child(); child;
       child = child->next_sibling()) {
    if (child->IsDocumentType() && child != other_than) {
      return true;
    }
  }
  return false;
}

// Looks strictly after |child|, so callers test |child| itself. Null, meaning an append, gives
// false because nothing would follow.
bool DoctypeFollows(const Node* child) {
  for (const Node* node = child ? child->next_sibling() : nullptr; node;
       node = node->next_sibling()) {
    if (node->IsDocumentType()) {
      return true;
    }
  }
  return false;
}

// Null gives false here too, although an append has every child before it; CheckDocumentChildren
// covers that case with its own test.
bool ElementPrecedes(const Node* child) {
  for (const Node* node = child ? child->previous_sibling() : nullptr; node;
       node = node->previous_sibling()) {
    if (node->IsElement()) {
      return true;
    }
  }
  return false;
}

// The checks shared by pre-insert and replace, up to the document's own.
DomException CheckCommon(const Node& node, const Node& parent) {
  if (!parent.IsDocument() && !parent.IsDocumentFragment() &&
      !parent.IsElement()) {
    return HierarchyRequest("The parent cannot have children.");
  }
  // Inclusive, so a node cannot go into itself either. Linking it below itself would make a cycle.
  if (node.IsHostIncludingInclusiveAncestorOf(parent)) {
    return HierarchyRequest("The node would contain itself.");
  }
  return DomException();
}

DomException CheckNodeKind(const Node& node, const Node& parent) {
  if (!node.IsDocumentFragment() && !node.IsDocumentType() &&
      !node.IsElement() && !node.IsCharacterData()) {
    return HierarchyRequest("The node cannot be a child.");
  }
  // Sees only |node| itself. Text inside a fragment bound for a document is found by
  // CheckDocumentChildren.
  if ((node.IsText() && parent.IsDocument()) ||
      (node.IsDocumentType() && !parent.IsDocument())) {
    return HierarchyRequest(node.IsText() ? "A document cannot hold text."
                                          : "Only a document holds a doctype.");
  }
  return DomException();
}

// The document's rules for its children; |replaced| is the child being
// replaced (which counts as gone), null for an insertion before |child|.
DomException CheckDocumentChildren(const Node& node,
                                   const Node& parent,
                                   const Node* child,
                                   const Node* replaced) {
  // A fragment is judged by the children it would leave behind. One comment and one element count
  // as one element and face the tests below; two elements fail; comments alone pass wherever they
  // go.
  if (node.IsDocumentFragment()) {
    size_t elements = 0;
    for (Node* c = node.first_child(); c; c = c->next_sibling()) {
      if (c->IsText()) {
        return HierarchyRequest("A document cannot hold text.");
      }
      elements += c->IsElement() ? 1 : 0;
    }
    if (elements > 1) {
      return HierarchyRequest("A document holds one element.");
    }
    // The element must end up after the doctype. With children [doctype, comment], inserting
    // before the doctype fails and inserting before the comment passes. In a replacement |child|
    // is the one leaving, so its own kind does not matter and only what follows it does.
    if (elements == 1 && (HasElementChild(parent, replaced) ||
                          (!replaced && child && child->IsDocumentType()) ||
                          DoctypeFollows(child))) {
      return HierarchyRequest(
          "A document holds one element, after its "
          "doctype.");
    }
  } else if (node.IsElement()) {
    if (HasElementChild(parent, replaced) ||
        (!replaced && child && child->IsDocumentType()) ||
        DoctypeFollows(child)) {
      return HierarchyRequest(
          "A document holds one element, after its "
          "doctype.");
    }
  } else if (node.IsDocumentType()) {
    // With children [comment, element], a doctype may go before the element, as only a comment
    // precedes that place. With a null |child| it would land after the element, which the last
    // test refuses.
    if (HasDoctypeChild(parent, replaced) || ElementPrecedes(child) ||
        (!replaced && !child && HasElementChild(parent))) {
      return HierarchyRequest(
          "A document holds one doctype, before its "
          "element.");
    }
  }
  return DomException();
}

// Marks |root|'s inclusive descendants connected and enters their ids.
void MarkConnected(Node& root, Document& document) {
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    NodeTree::SetConnected(*node, true);
    if (node->IsElement()) {
      const std::u16string* id = static_cast<Element*>(node)->Id();
      // An absent id and an empty one are both skipped. MarkDisconnected has to use the same test,
      // or ids entered and ids taken out would not balance.
      if (id && !id->empty()) {
        document.ElementIdAdded(*id, *static_cast<Element*>(node));
      }
    }
  }
}

void MarkDisconnected(Node& root, Document& document) {
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    NodeTree::SetConnected(*node, false);
    if (node->IsElement()) {
      const std::u16string* id = static_cast<Element*>(node)->Id();
      if (id && !id->empty()) {
        document.ElementIdRemoved(*id, *static_cast<Element*>(node));
      }
    }
  }
}

// Held, because a hook run for one may remove or free another.
std::vector<CefRefPtr<Node>> InclusiveDescendants(Node& root) {
  std::vector<CefRefPtr<Node>> nodes;
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    nodes.emplace_back(node);
  }
  return nodes;
}

// The pointers are borrowed, so |nodes| must outlive the result.
std::vector<Node*> Raw(const std::vector<CefRefPtr<Node>>& nodes) {
  std::vector<Node*> raw;
  raw.reserve(nodes.size());
  for (const CefRefPtr<Node>& node : nodes) {
    raw.push_back(node.get());
  }
  return raw;
}

// Reports a change as one record, however many nodes it covers. The siblings are those on either
// side of the change, null where there is none.
void QueueChildListRecord(Node& parent,
                          const std::vector<CefRefPtr<Node>>& added,
                          const std::vector<CefRefPtr<Node>>& removed,
                          Node* previous_sibling,
                          Node* next_sibling) {
  Document& document = parent.document();
  if (!document.has_observers()) {
    return;
  }
  std::vector<Node*> added_raw = Raw(added);
  std::vector<Node*> removed_raw = Raw(removed);
  document.NotifyObservers([&](DocumentObserver& observer) {
    observer.ChildListChanged(parent, added_raw, removed_raw, previous_sibling,
                              next_sibling);
  });
}

// Insert and Remove run this even when told to suppress observers; that flag holds back only the
// child list record.
void RunChildrenChangedSteps(Node& parent) {
  parent.document().NotifyObservers([&](DocumentObserver& observer) {
    observer.ChildrenChangedSteps(parent);
  });
}

}  // namespace

DomException EnsurePreInsertionValidity(const Node& node,
                                        const Node& parent,
                                        const Node* child) {
  if (DomException error = CheckCommon(node, parent); error.IsError()) {
    return error;
  }
  // Comes after CheckCommon, so a node that contains |parent| gives a HierarchyRequestError even
  // when |child| is also wrong. The order decides which error a caller sees.
  if (child && child->parent() != &parent) {
    return DomException(DomExceptionName::kNotFoundError,
                        "The reference child is not a child of the parent.");
  }
  if (DomException error = CheckNodeKind(node, parent); error.IsError()) {
    return error;
  }
  if (parent.IsDocument()) {
    return CheckDocumentChildren(node, parent, child, nullptr);
  }
  return DomException();
}

DomResult<CefRefPtr<Node>> PreInsert(CefRefPtr<Node> node,
                                     Node& parent,
                                     Node* child) {
  if (DomException error = EnsurePreInsertionValidity(*node, parent, child);
      error.IsError()) {
    return error;
  }
  Node* reference_child = child;
  // Inserting b before itself in [a, b, c] moves the reference to c, and b goes back to its place.
  // Without this, Insert would find its reference unlinked by the adoption and append b at the
  // end.
  if (reference_child == node.get()) {
    reference_child = node->next_sibling();
  }
  Insert(*node, parent, reference_child);
  return node;
}

// Links |node|, or a fragment's children in order, before |child|, or at the end when |child| is
// null. The caller must have checked validity and must not pass |node| as its own reference.
void Insert(Node& node, Node& parent, Node* child, bool suppress_observers) {
  Document& document = parent.document();
  // The common case, one node and nothing observing: no lists to build.
  if (!node.IsDocumentFragment() && !document.has_observers()) {
    // Held across Adopt, which may unlink the node from its old parent.
    CefRefPtr<Node> keep(&node);
    Adopt(node, document);
    // Worked out after Adopt, because removing the node from another document can run that
    // document's observers. A reference that has left |parent| turns the insertion into an append.
    Node* before = child && child->parent() == &parent ? child : nullptr;
    NodeTree::LinkBefore(parent, node, before);
    if (parent.IsConnected()) {
      MarkConnected(node, document);
    }
    document.BumpDomVersion();
    return;
  }
  CefRefPtr<Node> keep_node(&node);
  CefRefPtr<Node> keep_parent(&parent);
  CefRefPtr<Node> keep_child(child);
  std::vector<CefRefPtr<Node>> nodes;
  if (node.IsDocumentFragment()) {
    // Copied first, since removing a child from the fragment breaks the sibling links this loop
    // follows.
    for (Node* c = node.first_child(); c; c = c->next_sibling()) {
      nodes.emplace_back(c);
    }
  } else {
    nodes.emplace_back(&node);
  }
  // An empty fragment changes nothing, so there is no record and no new DOM version.
  if (nodes.empty()) {
    return;
  }
  if (node.IsDocumentFragment()) {
    for (const CefRefPtr<Node>& c : nodes) {
      // Suppressed so that the fragment reports one record for all its children: three children
      // give a single record with three removed nodes, not three records.
      Remove(*c, /*suppress_observers=*/true);
    }
    QueueChildListRecord(node, {}, nodes, nullptr, nullptr);
  }
  // Read after the fragment is emptied and before anything is linked, so it describes the place as
  // it was before the insertion.
  CefRefPtr<Node> previous_sibling(child ? child->previous_sibling()
                                         : parent.last_child());
  // Each node goes directly before the same reference, which keeps their order: x then y before c
  // gives x, y, c. A node is linked, marked and announced before the next one is touched.
  for (const CefRefPtr<Node>& inserted : nodes) {
    Adopt(*inserted, document);
    // A hook run by the adoption may have moved the reference child.
    Node* before = child && child->parent() == &parent ? child : nullptr;
    NodeTree::LinkBefore(parent, *inserted, before);
    if (parent.IsConnected()) {
      MarkConnected(*inserted, document);
    }
    document.BumpDomVersion();
    if (parent.IsElement()) {
      static_cast<Element&>(parent).ChildrenChanged();
    }
    if (document.has_observers()) {
      // The node itself comes first, then its descendants in tree order. The list's references
      // last for the whole loop, whatever a hook removes.
      for (const CefRefPtr<Node>& descendant :
           InclusiveDescendants(*inserted)) {
        document.NotifyObservers([&](DocumentObserver& observer) {
          observer.InsertionSteps(*descendant);
        });
      }
    }
  }
  // A fragment can get here with nothing observing, as the short path above takes single nodes
  // only.
  if (!document.has_observers()) {
    return;
  }
  if (!suppress_observers) {
    QueueChildListRecord(parent, nodes, {}, previous_sibling.get(), child);
  }
  RunChildrenChangedSteps(parent);
  // Gathered in full before the first post-connection hook runs, when all the nodes have had their
  // insertion steps.
  std::vector<CefRefPtr<Node>> static_node_list;
  for (const CefRefPtr<Node>& inserted : nodes) {
    for (CefRefPtr<Node>& descendant : InclusiveDescendants(*inserted)) {
      static_node_list.push_back(std::move(descendant));
    }
  }
  for (const CefRefPtr<Node>& connected : static_node_list) {
    // An earlier hook may have taken this node out again, in which case it is skipped. Its
    // document is asked for afresh because a hook may have moved it to another one.
    if (connected->IsConnected()) {
      connected->document().NotifyObservers([&](DocumentObserver& observer) {
        observer.PostConnectionSteps(*connected);
      });
    }
  }
}

DomResult<CefRefPtr<Node>> Append(CefRefPtr<Node> node, Node& parent) {
  return PreInsert(std::move(node), parent, nullptr);
}

DomResult<CefRefPtr<Node>> Replace(Node& child,
                                   CefRefPtr<Node> node,
                                   Node& parent) {
  if (DomException error = CheckCommon(*node, parent); error.IsError()) {
    return error;
  }
  if (child.parent() != &parent) {
    return DomException(DomExceptionName::kNotFoundError,
                        "The child is not a child of the parent.");
  }
  if (DomException error = CheckNodeKind(*node, parent); error.IsError()) {
    return error;
  }
  if (parent.IsDocument()) {
    // |child| is passed twice: as the position, and as the node that counts as gone. An element
    // can therefore replace the document's only element.
    if (DomException error =
            CheckDocumentChildren(*node, parent, &child, &child);
        error.IsError()) {
      return error;
    }
  }
  CefRefPtr<Node> keep_child(&child);
  CefRefPtr<Node> reference_child(child.next_sibling());
  // Replacing a with b in [a, b, c] would make b its own reference, so c is used instead and the
  // result is [b, c].
  if (reference_child == node) {
    reference_child = node->next_sibling();
  }
  CefRefPtr<Node> previous_sibling(child.previous_sibling());
  std::vector<CefRefPtr<Node>> removed_nodes;
  if (child.parent()) {
    removed_nodes.emplace_back(&child);
    // Suppressed, as is the insertion below, so that the whole replacement is reported as one
    // record with both the added and the removed nodes.
    Remove(child, /*suppress_observers=*/true);
  }
  std::vector<CefRefPtr<Node>> nodes;
  // Listed before Insert empties the fragment; the record needs the children, not the fragment.
  if (node->IsDocumentFragment()) {
    for (Node* c = node->first_child(); c; c = c->next_sibling()) {
      nodes.emplace_back(c);
    }
  } else {
    nodes.push_back(node);
  }
  // Hooks run by the removal may have moved the reference child; the new node is then appended.
  Node* before = reference_child && reference_child->parent() == &parent
                     ? reference_child.get()
                     : nullptr;
  Insert(*node, parent, before, /*suppress_observers=*/true);
  QueueChildListRecord(parent, nodes, removed_nodes, previous_sibling.get(),
                       reference_child.get());
  return keep_child;
}

// Empties |parent| and then inserts |node|, or leaves it empty when |node| is null. One record
// covers both halves.
void ReplaceAll(Node* node, Node& parent) {
  CefRefPtr<Node> keep_node(node);
  CefRefPtr<Node> keep_parent(&parent);
  std::vector<CefRefPtr<Node>> removed_nodes;
  // Copied first, since Remove breaks the links this loop follows.
  for (Node* child = parent.first_child(); child;
       child = child->next_sibling()) {
    removed_nodes.emplace_back(child);
  }
  std::vector<CefRefPtr<Node>> added_nodes;
  if (node && node->IsDocumentFragment()) {
    for (Node* c = node->first_child(); c; c = c->next_sibling()) {
      added_nodes.emplace_back(c);
    }
  } else if (node) {
    added_nodes.emplace_back(node);
  }
  for (const CefRefPtr<Node>& child : removed_nodes) {
    // Hooks for an earlier child may already have taken this one away, and Remove must not be
    // called on a node without a parent.
    if (child->parent() == &parent) {
      Remove(*child, /*suppress_observers=*/true);
    }
  }
  if (node) {
    Insert(*node, parent, nullptr, /*suppress_observers=*/true);
  }
  // Nothing removed and nothing added means no record, as when an empty parent is given an empty
  // text.
  if (!added_nodes.empty() || !removed_nodes.empty()) {
    QueueChildListRecord(parent, added_nodes, removed_nodes, nullptr, nullptr);
  }
}

void StringReplaceAll(std::u16string_view text, Node& parent) {
  CefRefPtr<Node> node;
  // Empty text leaves |node| null, so the parent ends up with no children rather than an empty
  // Text node.
  if (!text.empty()) {
    node = Text::Create(parent.document(), std::u16string(text));
  }
  ReplaceAll(node.get(), parent);
}

DomResult<CefRefPtr<Node>> PreRemove(Node& child, Node& parent) {
  if (child.parent() != &parent) {
    return DomException(DomExceptionName::kNotFoundError,
                        "The node is not a child of the parent.");
  }
  CefRefPtr<Node> keep(&child);
  Remove(child);
  return keep;
}

// |node| must have a parent, which is used below without a null check. The caller sees to that:
// PreRemove and Adopt both look before calling.
void Remove(Node& node, bool suppress_observers) {
  Node* parent = node.parent();
  CefRefPtr<Node> keep_parent(parent);
  // The siblings are read now because the record needs them after Unlink has cut the node loose.
  CefRefPtr<Node> old_previous_sibling(node.previous_sibling());
  CefRefPtr<Node> old_next_sibling(node.next_sibling());
  Document& document = node.document();
  // Done while the node is still linked, so flags and ids are settled before any observer runs.
  if (node.IsConnected()) {
    MarkDisconnected(node, document);
  }
  CefRefPtr<Node> keep = NodeTree::Unlink(node);
  document.BumpDomVersion();
  if (parent->IsElement()) {
    static_cast<Element*>(parent)->ChildrenChanged();
  }
  if (!document.has_observers()) {
    return;
  }
  document.NotifyObservers([&](DocumentObserver& observer) {
    // The removed node is given its old parent. Its descendants, still linked to their own
    // parents, are given null below.
    observer.RemovingSteps(node, parent);
  });
  // Collected after the first hook, so it holds the subtree as that hook left it, and held because
  // later hooks may change it again.
  std::vector<CefRefPtr<Node>> descendants;
  for (Node* d = node.first_child(); d; d = NodeTraversal::Next(*d, &node)) {
    descendants.emplace_back(d);
  }
  for (const CefRefPtr<Node>& descendant : descendants) {
    document.NotifyObservers([&](DocumentObserver& observer) {
      observer.RemovingSteps(*descendant, nullptr);
    });
  }
  if (!suppress_observers) {
    QueueChildListRecord(*parent, {}, {keep}, old_previous_sibling.get(),
                         old_next_sibling.get());
  }
  RunChildrenChangedSteps(*parent);
}

void Adopt(Node& node, Document& document) {
  CefRefPtr<Node> keep(&node);
  if (node.parent()) {
    // Not suppressed, so moving a node reports its removal from the old parent as a record of its
    // own.
    Remove(node);
  }
  Document& old_document = node.document();
  // A move within one document ends here; the adopting steps run only when the document changes.
  if (&old_document == &document) {
    return;
  }
  // The last of its nodes may be leaving the old document.
  CefRefPtr<Document> keep_old(&old_document);
  for (Node* d = &node; d; d = NodeTraversal::Next(*d, &node)) {
    NodeTree::SetDocument(*d, document);
    if (d->IsElement()) {
      for (const Attribute& attribute :
           static_cast<Element*>(d)->attributes()) {
        // Attribute nodes are not children, so the walk does not reach them. An attribute without
        // a node has nothing to update.
        if (attribute.node) {
          NodeTree::SetDocument(*attribute.node, document);
        }
      }
    }
  }
  // Both versions change, since one document gains the nodes and the other loses them.
  document.BumpDomVersion();
  old_document.BumpDomVersion();
  // The hooks start only after the whole subtree has switched, so none sees it half moved. The
  // list holds the nodes in case a hook removes some.
  std::vector<CefRefPtr<Node>> adopted = InclusiveDescendants(node);
  for (const CefRefPtr<Node>& d : adopted) {
    if (d->IsElement()) {
      static_cast<Element*>(d.get())->AdoptingSteps(old_document);
    }
    // Tells the new document's observers and passes them the old document.
    document.NotifyObservers([&](DocumentObserver& observer) {
      observer.AdoptingSteps(*d, old_document);
    });
  }
}

}  // namespace velto::renderer::dom
