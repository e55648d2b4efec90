// A DocumentFragment; a template's contents name their template as host.
#ifndef PLATFORM_RENDERER_DOM_DOCUMENT_FRAGMENT_H_
#define PLATFORM_RENDERER_DOM_DOCUMENT_FRAGMENT_H_

#include <string>

#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

class DocumentFragment : public Node {
 public:
  static CefRefPtr<DocumentFragment> Create(Document& document) {
    return CefRefPtr<DocumentFragment>(new DocumentFragment(&document));
  }

  // The template whose contents this is (it holds this fragment), or null.
  Element* host() const { return host_; }
  void set_host(Element* host) { host_ = host; }

  // Node methods:
  std::u16string NodeName() const override { return u"#document-fragment"; }

 private:
  explicit DocumentFragment(Document* document)
      : Node(document, Type::kDocumentFragment) {}

  Element* host_ = nullptr;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOCUMENT_FRAGMENT_H_
