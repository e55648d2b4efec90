// "Create an element": the class of an element comes from its namespace
// and local name. An HTML name gets its own class when the table in
// element_factory.cc names one, else HtmlElement; other namespaces get
// Element. A per-tag class is a file pair and one line in that table.
#ifndef PLATFORM_RENDERER_DOM_ELEMENT_FACTORY_H_
#define PLATFORM_RENDERER_DOM_ELEMENT_FACTORY_H_

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/atom.h"

namespace velto::renderer::dom {

class Document;
class Element;

class ElementFactory {
 public:
  static CefRefPtr<Element> Create(Document& document,
                                   Atom local_name,
                                   Atom namespace_uri,
                                   Atom prefix = Atom());
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ELEMENT_FACTORY_H_
