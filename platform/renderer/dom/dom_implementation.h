// document.implementation: new doctypes and documents.
#ifndef PLATFORM_RENDERER_DOM_DOM_IMPLEMENTATION_H_
#define PLATFORM_RENDERER_DOM_DOM_IMPLEMENTATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Document;
class DocumentType;

class DomImplementation : public ScriptWrappable {
 public:
  static CefRefPtr<DomImplementation> Create(Document& document);

  // InvalidCharacterError for a name with whitespace, NUL or '>'.
  DomResult<CefRefPtr<DocumentType>> CreateDocumentType(
      std::u16string_view qualified_name,
      std::u16string public_id,
      std::u16string system_id);
  // An XML document; with a document element when |qualified_name| is not
  // empty (its name errors are createElementNS's).
  DomResult<CefRefPtr<Document>> CreateDocument(
      std::u16string_view namespace_uri,
      std::u16string_view qualified_name,
      DocumentType* doctype);
  CefRefPtr<Document> CreateHtmlDocument(std::optional<std::u16string> title);

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  explicit DomImplementation(Document& document);
  ~DomImplementation() override;

  const CefRefPtr<Document> document_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOM_IMPLEMENTATION_H_
