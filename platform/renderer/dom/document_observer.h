// The standard's hooks into a document's mutations, for what hangs on them
// from outside the tree: wrapper-group moves, scripts and frames inserted,
// mutation observers. Each runs on the observers of the node document of
// the node it names, after the mutation it reports. An observer may mutate
// the tree again from a hook, as the standard's steps may.
#ifndef PLATFORM_RENDERER_DOM_DOCUMENT_OBSERVER_H_
#define PLATFORM_RENDERER_DOM_DOCUMENT_OBSERVER_H_

#include <string>
#include <vector>

#include "platform/renderer/dom/atom.h"

namespace velto::renderer::dom {

class CharacterData;
class Document;
class Element;
class Node;

class DocumentObserver {
 public:
  // "Insertion steps": |node| is each inclusive descendant of an inserted
  // node, in tree order, once all of them are in.
  virtual void InsertionSteps(Node& node) {}
  // "Post-connection steps": then for each of them that is connected.
  virtual void PostConnectionSteps(Node& node) {}
  // "Removing steps": the removed node with its old parent, then each of
  // its descendants with none.
  virtual void RemovingSteps(Node& node, Node* old_parent) {}
  // "Children changed steps": |parent|'s children were inserted, removed
  // or replaced, or a Text child's data changed.
  virtual void ChildrenChangedSteps(Node& parent) {}
  // Where the standard queues a tree mutation record ("childList").
  virtual void ChildListChanged(Node& parent,
                                const std::vector<Node*>& added,
                                const std::vector<Node*>& removed,
                                Node* previous_sibling,
                                Node* next_sibling) {}
  // "Attribute change steps"; a null value means absent.
  virtual void AttributeChangeSteps(Element& element,
                                    Atom local_name,
                                    const std::u16string* old_value,
                                    const std::u16string* value,
                                    Atom namespace_uri) {}
  // "Replace data" ("characterData" records).
  virtual void CharacterDataChanged(CharacterData& node,
                                    const std::u16string& old_data) {}
  // "Adopting steps": each inclusive descendant of an adopted node, on the
  // new document's observers.
  virtual void AdoptingSteps(Node& node, Document& old_document) {}

 protected:
  virtual ~DocumentObserver() = default;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOCUMENT_OBSERVER_H_
