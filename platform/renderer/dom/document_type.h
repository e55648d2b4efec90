// A doctype: its name and identifiers.
#ifndef PLATFORM_RENDERER_DOM_DOCUMENT_TYPE_H_
#define PLATFORM_RENDERER_DOM_DOCUMENT_TYPE_H_

#include <string>

#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

// The three strings are set at construction and have no setters, so a doctype with other values
// has to be a new node.
class DocumentType : public Node {
 public:
  // The name is taken as given: DomImplementation::CreateDocumentType checks it before calling
  // here. |document| becomes the node document, but the doctype is not put in its tree; that is
  // left to the caller.
  static CefRefPtr<DocumentType> Create(Document& document,
                                        std::u16string name,
                                        std::u16string public_id,
                                        std::u16string system_id) {
    return CefRefPtr<DocumentType>(new DocumentType(&document, std::move(name),
                                                    std::move(public_id),
                                                    std::move(system_id)));
  }

  // Refers to the node's own string, so hold the node for as long as the reference is used;
  // NodeName() returns a copy instead.
  const std::u16string& name() const { return name_; }
  const std::u16string& public_id() const { return public_id_; }
  const std::u16string& system_id() const { return system_id_; }

  // Node methods:
  std::u16string NodeName() const override { return name_; }

 private:
  DocumentType(Document* document,
               std::u16string name,
               std::u16string public_id,
               std::u16string system_id)
      : Node(document, Type::kDocumentType),
        name_(std::move(name)),
        public_id_(std::move(public_id)),
        system_id_(std::move(system_id)) {}

  const std::u16string name_;
  const std::u16string public_id_;
  const std::u16string system_id_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOCUMENT_TYPE_H_
