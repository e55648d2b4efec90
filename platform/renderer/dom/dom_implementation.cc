/*
 * Makes doctypes and whole new documents on behalf of one document. A doctype gets that document
 * as its node document, while the document creators build a fresh Document and make its elements
 * with that one as their node document. Trees are put together from the top down in tree order,
 * doctype first. Only names that come from the caller are validated, and a bad one is returned as
 * an error value.
 */
#include "platform/renderer/dom/dom_implementation.h"

#include <utility>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/name_validation.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

CefRefPtr<DomImplementation> DomImplementation::Create(Document& document) {
  return CefRefPtr<DomImplementation>(new DomImplementation(document));
}

DomImplementation::DomImplementation(Document& document)
    : document_(&document) {}

DomImplementation::~DomImplementation() {
  // The document points back here without owning, so the pointer is cleared before it dangles, but
  // only if it still names this object. The document must still be alive at this point.
  if (document_->implementation_ == this) {
    document_->implementation_ = nullptr;
  }
}

DomResult<CefRefPtr<DocumentType>> DomImplementation::CreateDocumentType(
    std::u16string_view qualified_name,
    std::u16string public_id,
    std::u16string system_id) {
  // Only the name is checked; the two identifiers go into the node as they are.
  if (!IsValidDoctypeName(qualified_name)) {
    return InvalidCharacter(qualified_name);
  }
  return DocumentType::Create(*document_, std::u16string(qualified_name),
                              std::move(public_id), std::move(system_id));
}

DomResult<CefRefPtr<Document>> DomImplementation::CreateDocument(
    std::u16string_view namespace_uri,
    std::u16string_view qualified_name,
    DocumentType* doctype) {
  CefRefPtr<Document> document = Document::Create(Document::Kind::kXml);
  CefRefPtr<Element> element;
  // An empty name is not an error: the document is then left without a document element.
  if (!qualified_name.empty()) {
    DomResult<CefRefPtr<Element>> made =
        document->CreateElementNs(namespace_uri, qualified_name);
    // Returning here drops the only reference to the new document, and |doctype| has not been
    // touched yet.
    if (made.IsError()) {
      return made.error();
    }
    element = made.TakeValue();
  }
  // Goes in before the element, because the DOM allows no doctype after the document element.
  if (doctype) {
    Append(doctype, *document).IsError();
  }
  if (element) {
    Append(element, *document).IsError();
  }
  const DomNames& names = Names();
  Atom space = Atom::Intern(namespace_uri);
  // Chosen by the namespace argument alone, not by the element: the SVG namespace with an empty
  // name still gives "image/svg+xml".
  document->set_content_type(
      space == names.html_namespace  ? u"application/xhtml+xml"
      : space == names.svg_namespace ? u"image/svg+xml"
                                     : u"application/xml");
  return document;
}

CefRefPtr<Document> DomImplementation::CreateHtmlDocument(
    std::optional<std::u16string> title) {
  const DomNames& names = Names();
  CefRefPtr<Document> document = Document::Create(Document::Kind::kHtml);
  // A null last argument inserts at the end of the parent, so the order of these calls is the
  // order of the tree.
  Insert(*DocumentType::Create(*document, u"html", u"", u""), *document,
         nullptr);
  CefRefPtr<Element> html =
      ElementFactory::Create(*document, names.html, names.html_namespace);
  Insert(*html, *document, nullptr);
  CefRefPtr<Element> head =
      ElementFactory::Create(*document, names.head, names.html_namespace);
  Insert(*head, *html, nullptr);
  // No title means no title element, whereas an empty string still makes one, holding an empty
  // Text node.
  if (title) {
    CefRefPtr<Element> title_element =
        ElementFactory::Create(*document, names.title, names.html_namespace);
    Insert(*title_element, *head, nullptr);
    Insert(*Text::Create(*document, std::move(*title)), *title_element,
           nullptr);
  }
  Insert(*ElementFactory::Create(*document, names.body, names.html_namespace),
         *html, nullptr);
  return document;
}

// Shares the document's wrapper group instead of being the root of its own.
ScriptWrappable* DomImplementation::GetWrapperGroupRoot() {
  return document_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
