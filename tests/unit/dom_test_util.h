// What the DOM tests share: documents built from markup, serializations as
// UTF-8 for readable failures.
#ifndef TESTS_UNIT_DOM_TEST_UTIL_H_
#define TESTS_UNIT_DOM_TEST_UTIL_H_

#include <string>
#include <string_view>

#include "include/internal/cef_ptr.h"
#include "platform/common/string_util.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_serializer.h"
#include "platform/renderer/html/document_tree_builder.h"

namespace velto::renderer::dom::test {

// The document |markup| gives, scripts skipped, scripting as a browser
// with script on has it unless |scripting| is false.
inline CefRefPtr<Document> ParseDocument(std::string_view markup,
                                         bool scripting = true) {
  CefRefPtr<Document> document = Document::Create();
  document->set_scripting_enabled(scripting);
  DocumentTreeBuilder builder(document, std::string(markup));
  builder.RunToEnd();
  return document;
}

inline std::string Utf8(std::u16string_view text) {
  return UTF16ToUTF8(text);
}

inline std::u16string Utf16(std::string_view text) {
  return UTF8ToUTF16(text);
}

// innerHTML as UTF-8.
inline std::string Inner(const Node& node) {
  return Utf8(SerializeChildren(node));
}

inline std::string Outer(const Node& node) {
  return Utf8(SerializeNode(node));
}

// An HTML element made by the document; the name must be valid.
inline CefRefPtr<Element> Make(Document& document, std::string_view name) {
  return document.CreateElement(Utf16(name)).TakeValue();
}

}  // namespace velto::renderer::dom::test

#endif  // TESTS_UNIT_DOM_TEST_UTIL_H_
