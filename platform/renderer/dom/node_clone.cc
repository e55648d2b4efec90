/*
 * Copies a node, alone or with its descendants, into a target document. Each source node is copied
 * on its own by a switch over its type, and a loop then walks the source in tree order and appends
 * each copy beneath the copy of its source parent. That pairing is kept in an explicit stack, so a
 * deep tree costs heap and not call depth. Only the copies are linked; the source tree is read and
 * never changed.
 */
#include "platform/renderer/dom/node_clone.h"

#include <utility>
#include <vector>

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/cdata_section.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

namespace {

// Carries over the document's own properties only. Clone() adds the children afterwards.
CefRefPtr<Document> CloneDocument(const Document& document) {
  CefRefPtr<Document> copy = Document::Create(
      document.IsHtmlDocument() ? Document::Kind::kHtml : Document::Kind::kXml);
  copy->set_url(document.url());
  copy->set_character_set(document.character_set());
  copy->set_content_type(document.content_type());
  copy->set_compat_mode(document.compat_mode());
  return copy;
}

// The node alone, with the cloning steps of its class.
CefRefPtr<Node> CloneSingle(const Node& node,
                            Document& document,
                            bool subtree) {
  // Every node type has a case that returns, so a new type needs its own case here or it falls
  // through to the null at the end.
  switch (node.type()) {
    case Node::Type::kElement: {
      const auto& element = static_cast<const Element&>(node);
      CefRefPtr<Element> copy =
          ElementFactory::Create(document, element.local_name(),
                                 element.namespace_uri(), element.prefix());
      copy->ReserveAttributes(element.attributes().size());
      for (const Attribute& attribute : element.attributes()) {
        copy->AppendAttributeToNewElement(
            attribute.namespace_uri, attribute.prefix, attribute.local_name,
            attribute.value);
      }
      // Runs after the attributes are in place, so an element's own steps meet a copy that already
      // has them.
      element.CloningSteps(*copy, subtree);
      return copy;
    }
    case Node::Type::kAttribute: {
      const auto& attr = static_cast<const Attr&>(node);
      return Attr::Create(document, attr.namespace_uri(), attr.prefix(),
                          attr.local_name(), attr.Value());
    }
    case Node::Type::kText:
      return Text::Create(document, static_cast<const Text&>(node).data());
    case Node::Type::kCdataSection:
      return CdataSection::Create(document,
                                  static_cast<const Text&>(node).data());
    case Node::Type::kComment:
      return Comment::Create(document,
                             static_cast<const Comment&>(node).data());
    case Node::Type::kProcessingInstruction: {
      const auto& pi = static_cast<const ProcessingInstruction&>(node);
      return ProcessingInstruction::Create(document, pi.target(), pi.data());
    }
    case Node::Type::kDocument:
      return CloneDocument(static_cast<const Document&>(node));
    case Node::Type::kDocumentType: {
      const auto& doctype = static_cast<const DocumentType&>(node);
      return DocumentType::Create(document, doctype.name(), doctype.public_id(),
                                  doctype.system_id());
    }
    case Node::Type::kDocumentFragment:
      return DocumentFragment::Create(document);
  }
  return nullptr;
}

}  // namespace

CefRefPtr<Node> Clone(const Node& node, Document* document, bool subtree) {
  Document& target = document ? *document : node.document();
  CefRefPtr<Node> root = CloneSingle(node, target, subtree);
  if (!subtree) {
    return root;
  }
  // A copied document owns its descendants: cloning document D into D2 creates the children with
  // D2 as node document, whatever |document| was passed.
  Document& children_document =
      node.IsDocument() ? static_cast<Document&>(*root) : target;
  // Each source ancestor with its copy, so the walk needs no recursion.
  std::vector<std::pair<const Node*, Node*>> ancestors = {{&node, root.get()}};
  for (const Node* source = node.first_child(); source;
       source = NodeTraversal::Next(*source, &node)) {
    // Drops ancestors whose subtree is finished. With a holding b and d, and b holding c, the
    // stack is a, b at c; at d, whose parent is a, b is popped and d's copy goes under a's. The
    // root's entry stays, since every walked node lies below it.
    while (ancestors.back().first != source->parent()) {
      ancestors.pop_back();
    }
    CefRefPtr<Node> copy = CloneSingle(*source, children_document, true);
    // Null means the end, and tree order visits siblings first to last, so their order is kept.
    // The new parent's reference keeps the copy alive once the local one goes, which the raw
    // pointers in |ancestors| rely on.
    Insert(*copy, *ancestors.back().second, nullptr);
    if (source->HasChildren()) {
      ancestors.emplace_back(source, copy.get());
    }
  }
  return root;
}

}  // namespace velto::renderer::dom
