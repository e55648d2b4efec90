// The HTML fragment serializing algorithm: innerHTML and outerHTML read.
// Written without recursion, so a tree of any depth serializes.
#ifndef PLATFORM_RENDERER_DOM_HTML_SERIALIZER_H_
#define PLATFORM_RENDERER_DOM_HTML_SERIALIZER_H_

#include <string>

namespace velto::renderer::dom {

class Node;

// |node|'s children (a template's contents for a template); nothing for an
// element that serializes as void.
std::u16string SerializeChildren(const Node& node);
// |node| itself, as the child of a fictional parent (outerHTML).
std::u16string SerializeNode(const Node& node);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_SERIALIZER_H_
