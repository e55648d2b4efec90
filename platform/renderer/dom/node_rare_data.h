// What few nodes need: the side objects script reached through them
// (childNodes, children, classList, dataset, attributes, a form's
// elements or a select's options, style), each pointed at
// here while it lives so that script gets the same object again. A side
// object holds its node; its destructor clears its pointer here.
#ifndef PLATFORM_RENDERER_DOM_NODE_RARE_DATA_H_
#define PLATFORM_RENDERER_DOM_NODE_RARE_DATA_H_

namespace velto::renderer::dom {

class ChildNodeList;
class CssStyleDeclaration;
class DomStringMap;
class DomTokenList;
class HtmlCollection;
class NamedNodeMap;

struct NodeRareData {
  ChildNodeList* child_nodes = nullptr;
  HtmlCollection* children = nullptr;
  DomTokenList* class_list = nullptr;
  DomStringMap* dataset = nullptr;
  NamedNodeMap* attribute_map = nullptr;
  // The one filtered list an element's interface gives (form.elements,
  // select.options).
  HtmlCollection* owned_list = nullptr;
  CssStyleDeclaration* style = nullptr;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NODE_RARE_DATA_H_
