// Our nodes for gumbo's: elements with their names as the HTML parser
// gives them (lower case, SVG's camel case, foreign attributes'
// namespaces and prefixes), text, comments. Shared by the document and
// fragment builders.
#ifndef PLATFORM_RENDERER_HTML_GUMBO_NODE_READER_H_
#define PLATFORM_RENDERER_HTML_GUMBO_NODE_READER_H_

#include <gumbo.h>

#include <string>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/atom.h"

namespace velto::renderer::dom {

class Document;
class Element;
class Node;

class GumboNodeReader {
 public:
  static Atom Namespace(GumboNamespaceEnum gumbo_namespace);
  static Atom LocalName(const GumboElement& element);
  // The element with its attributes, not yet in any tree, named
  // |local_name| if given; null for an element gumbo gave no name (none is
  // known to).
  static CefRefPtr<Element> CreateElement(const GumboElement& element,
                                          Document& document,
                                          Atom local_name = Atom());
  // A comment for a comment, else a Text node (text, whitespace, CDATA).
  static CefRefPtr<Node> CreateCharacterData(const GumboNode& node,
                                             Document& document);
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_HTML_GUMBO_NODE_READER_H_
