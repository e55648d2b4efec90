/*
 * Resolves prefixes to namespaces and back by walking from a starting element up through its
 * parent elements. At each step the element's own namespace and prefix are tried before its xmlns
 * attributes, so the nearest match wins. Both lookups share StartElement, which turns any kind of
 * node into the element to begin with, and nothing is changed or cached.
 */
#include "platform/renderer/dom/namespace_lookup.h"

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"

namespace velto::renderer::dom {

namespace {

// The element a lookup of |node| starts at, or null for none.
const Element* StartElement(const Node& node) {
  switch (node.type()) {
    case Node::Type::kElement:
      return static_cast<const Element*>(&node);
    case Node::Type::kDocument:
      return static_cast<const Document&>(node).DocumentElement();
    case Node::Type::kDocumentType:
    case Node::Type::kDocumentFragment:
      return nullptr;
    case Node::Type::kAttribute:
      // An Attr without an owner gives null, and the lookup then has no element to visit. The same
      // holds for a document without a document element.
      return static_cast<const Attr&>(node).owner_element();
    default:
      return node.ParentElement();
  }
}

// A missing |text| matches just the null atom, so a search for no prefix accepts unprefixed
// elements.
bool AtomIs(Atom atom, const std::optional<std::u16string>& text) {
  return text ? atom && atom.view() == *text : !atom;
}

}  // namespace

std::optional<std::u16string> LocateNamespace(
    const Node& node,
    const std::optional<std::u16string>& prefix_or_empty) {
  std::optional<std::u16string> prefix = prefix_or_empty;
  if (prefix && prefix->empty()) {
    prefix.reset();
  }
  // These two prefixes are fixed and are answered before the walk, whatever the tree declares.
  if (prefix == u"xml") {
    return Names().xml_namespace.str();
  }
  if (prefix == u"xmlns") {
    return Names().xmlns_namespace.str();
  }
  for (const Element* element = StartElement(node); element;
       element = element->ParentElement()) {
    if (element->namespace_uri() && AtomIs(element->prefix(), prefix)) {
      return element->namespace_uri().str();
    }
    for (const Attribute& attribute : element->attributes()) {
      if (attribute.namespace_uri != Names().xmlns_namespace) {
        continue;
      }
      // Prefix "svg" is declared by xmlns:svg="..."; no prefix is declared by a plain xmlns="...".
      const bool declares =
          prefix ? attribute.prefix == Names().xmlns &&
                       attribute.local_name.view() == *prefix
                 : !attribute.prefix && attribute.local_name == Names().xmlns;
      if (declares) {
        // An empty value undeclares the namespace. The search ends here with null, so a
        // declaration further up does not show through.
        if (attribute.value.empty()) {
          return std::nullopt;
        }
        return attribute.value;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::u16string> LocateNamespacePrefix(
    const Node& node,
    const std::optional<std::u16string>& namespace_uri) {
  // Without this test an empty URI would match a declaration such as xmlns:p="".
  if (!namespace_uri || namespace_uri->empty()) {
    return std::nullopt;
  }
  for (const Element* element = StartElement(node); element;
       element = element->ParentElement()) {
    // An element in the namespace but without a prefix has nothing to report, so its attributes
    // are searched next.
    if (element->namespace_uri().view() == *namespace_uri &&
        element->prefix()) {
      return element->prefix().str();
    }
    for (const Attribute& attribute : element->attributes()) {
      if (attribute.prefix == Names().xmlns &&
          attribute.value == *namespace_uri) {
        return attribute.local_name.str();
      }
    }
  }
  return std::nullopt;
}

}  // namespace velto::renderer::dom
