// The DOM's "locate a namespace" and "locate a namespace prefix", behind
// lookupNamespaceURI, lookupPrefix and isDefaultNamespace: from the node's
// element (its own names, its xmlns attributes) up through its ancestors.
#ifndef PLATFORM_RENDERER_DOM_NAMESPACE_LOOKUP_H_
#define PLATFORM_RENDERER_DOM_NAMESPACE_LOOKUP_H_

#include <optional>
#include <string>

namespace velto::renderer::dom {

class Node;

// nullopt for null; an empty |prefix| is null.
std::optional<std::u16string> LocateNamespace(
    const Node& node,
    const std::optional<std::u16string>& prefix);
// nullopt for null; an empty |namespace_uri| finds nothing.
std::optional<std::u16string> LocateNamespacePrefix(
    const Node& node,
    const std::optional<std::u16string>& namespace_uri);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NAMESPACE_LOOKUP_H_
