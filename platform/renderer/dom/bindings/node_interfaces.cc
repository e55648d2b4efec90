/*
 * Chooses the script interface under which a DOM node is exposed. InterfaceOf switches on the
 * node's type tag, and most types map straight to one fixed interface. HTML elements go on to
 * HtmlInterfaceOf, which looks the local name up in a map built once from HtmlElementInterfaces()
 * and falls back to one of two general interfaces.
 */
#include "platform/renderer/dom/bindings/node_interfaces.h"

#include <unordered_map>

#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/bindings/character_data_binding.h"
#include "platform/renderer/dom/bindings/document_binding.h"
#include "platform/renderer/dom/bindings/element_binding.h"
#include "platform/renderer/dom/bindings/html_element_interfaces.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

namespace {

// Finds the interface by local name alone, so the caller must already have checked that the
// element is an HTML one.
const ScriptInterface& HtmlInterfaceOf(const Element& element) {
  // Built on the first call and never deleted, so references into it hold until the process ends.
  // The map keeps only pointers, so the interfaces in the table must live as long.
  static const auto* by_name = [] {
    auto* map = new std::unordered_map<Atom, const ScriptInterface*, AtomHash>;
    for (const HtmlElementInterface& entry : HtmlElementInterfaces()) {
      // Keys are interned because the lookup below is by the element's Atom. emplace keeps the
      // first entry if a name occurs twice.
      map->emplace(Atom::Intern(entry.local_name), entry.interface);
    }
    return map;
  }();
  auto it = by_name->find(element.local_name());
  if (it != by_name->end()) {
    return *it->second;
  }
  return IsPlainHtmlElementName(element.local_name().view())
             ? kHtmlElementInterface
             : kHtmlUnknownElementInterface;
}

}  // namespace

// The type tag must match the object's real class, since the cast to Element is unchecked.
// Elements outside HTML all get the one general element interface.
const ScriptInterface& InterfaceOf(const Node& node) {
  switch (node.type()) {
    case Node::Type::kElement: {
      const auto& element = static_cast<const Element&>(node);
      return element.IsHtmlElement() ? HtmlInterfaceOf(element)
                                     : kElementInterface;
    }
    case Node::Type::kText:
      return kTextInterface;
    case Node::Type::kCdataSection:
      return kCdataSectionInterface;
    case Node::Type::kComment:
      return kCommentInterface;
    case Node::Type::kProcessingInstruction:
      return kProcessingInstructionInterface;
    case Node::Type::kDocument:
      return kDocumentInterface;
    case Node::Type::kDocumentType:
      return kDocumentTypeInterface;
    case Node::Type::kDocumentFragment:
      return kDocumentFragmentInterface;
    case Node::Type::kAttribute:
      return kAttrInterface;
  }
  // Reached only for a type value that none of the cases handles. With no default label, compilers
  // can warn when a new enumerator lacks a case.
  return kNodeInterface;
}

}  // namespace velto::renderer::dom
