/*
 * Presents an element's attributes as a map without storing any itself: lookups, insertions and
 * removals go to the element, so the map shows its current state. The map holds a strong reference
 * to the element, while the element's rare data points back at the map without owning it. The
 * destructor must therefore clear that pointer.
 */
#include "platform/renderer/dom/named_node_map.h"

#include <algorithm>
#include <utility>

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_rare_data.h"

namespace velto::renderer::dom {

namespace {

DomException NotFound() {
  return DomException(DomExceptionName::kNotFoundError,
                      "There is no attribute of that name.");
}

}  // namespace

CefRefPtr<NamedNodeMap> NamedNodeMap::Create(Element& element) {
  return CefRefPtr<NamedNodeMap>(new NamedNodeMap(element));
}

NamedNodeMap::NamedNodeMap(Element& element) : element_(&element) {}

NamedNodeMap::~NamedNodeMap() {
  // element_ is still held while this body runs, so its rare data can be reached. The comparison
  // leaves the entry alone if it names another map.
  if (NodeRareData* rare = element_->rare_data();
      rare && rare->attribute_map == this) {
    rare->attribute_map = nullptr;
  }
}

size_t NamedNodeMap::length() const {
  return element_->attributes().size();
}

CefRefPtr<Attr> NamedNodeMap::Item(size_t index) {
  return element_->AttrAt(index);
}

CefRefPtr<Attr> NamedNodeMap::GetNamedItem(std::u16string_view qualified_name) {
  return element_->GetAttributeNode(qualified_name);
}

CefRefPtr<Attr> NamedNodeMap::GetNamedItemNs(std::u16string_view namespace_uri,
                                             std::u16string_view local_name) {
  return element_->GetAttributeNodeNs(namespace_uri, local_name);
}

DomResult<CefRefPtr<Attr>> NamedNodeMap::SetNamedItem(CefRefPtr<Attr> attr) {
  return element_->SetAttributeNode(std::move(attr));
}

DomResult<CefRefPtr<Attr>> NamedNodeMap::RemoveNamedItem(
    std::u16string_view qualified_name) {
  // The lookup comes first because RemoveAttributeNode takes a reference, which a missing
  // attribute could not supply. The local pointer keeps the Attr alive through the removal.
  CefRefPtr<Attr> attr = element_->GetAttributeNode(qualified_name);
  if (!attr) {
    return NotFound();
  }
  return element_->RemoveAttributeNode(*attr);
}

DomResult<CefRefPtr<Attr>> NamedNodeMap::RemoveNamedItemNs(
    std::u16string_view namespace_uri,
    std::u16string_view local_name) {
  CefRefPtr<Attr> attr =
      element_->GetAttributeNodeNs(namespace_uri, local_name);
  if (!attr) {
    return NotFound();
  }
  return element_->RemoveAttributeNode(*attr);
}

std::vector<std::u16string> NamedNodeMap::SupportedPropertyNames() const {
  const bool lowercases =
      element_->IsHtmlElement() && element_->document().IsHtmlDocument();
  std::vector<std::u16string> names;
  for (const Attribute& attribute : element_->attributes()) {
    std::u16string name = attribute.QualifiedName();
    // One ASCII capital is enough to leave a name out: "viewBox" on an HTML element of an HTML
    // document is skipped, while "viewbox" is listed.
    if (lowercases && std::any_of(name.begin(), name.end(), [](char16_t c) {
          return c >= u'A' && c <= u'Z';
        })) {
      continue;
    }
    // Attributes in different namespaces can share a qualified name. The first one sets the
    // position in the result and later ones add nothing.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

ScriptWrappable* NamedNodeMap::GetWrapperGroupRoot() {
  return element_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
