/*
 * Turns single gumbo nodes into DOM nodes, leaving their insertion and their children to the
 * caller. CreateElement settles the local name first, through LocalName unless one is given, then
 * the namespace, then copies the attributes. Names of known tags come from a table of atoms built
 * on first use; other names are recovered from the source text. The functions keep no state
 * besides that table.
 */
#include "platform/renderer/html/gumbo_node_reader.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/text.h"

namespace velto::renderer::dom {

namespace {

// The HTML and SVG names of gumbo's known tags, interned once.
struct TagAtoms {
  TagAtoms() {
    for (int tag = 0; tag < GUMBO_TAG_LAST; ++tag) {
      const char* name = gumbo_normalized_tagname(static_cast<GumboTag>(tag));
      html[tag] = Atom::Intern(std::string_view{name});
      // Gumbo's SVG lookup takes a pointer and length, not a C string, and returns null for a name
      // whose case SVG leaves alone; such a tag shares its HTML atom.
      GumboStringPiece piece = {name, std::strlen(name)};
      const char* svg_name = gumbo_normalize_svg_tagname(&piece);
      svg[tag] =
          svg_name ? Atom::Intern(std::string_view{svg_name}) : html[tag];
    }
  }
  std::array<Atom, GUMBO_TAG_LAST> html;
  std::array<Atom, GUMBO_TAG_LAST> svg;
};

// Built on the first call and never deleted, so the returned reference stays valid until the
// process ends.
const TagAtoms& Tags() {
  static const TagAtoms* atoms = new TagAtoms;
  return *atoms;
}

Atom AttributeNamespace(GumboAttributeNamespaceEnum gumbo_namespace) {
  const DomNames& names = Names();
  switch (gumbo_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK:
      return names.xlink_namespace;
    case GUMBO_ATTR_NAMESPACE_XML:
      return names.xml_namespace;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
      return names.xmlns_namespace;
    case GUMBO_ATTR_NAMESPACE_NONE:
      // Plain attributes fall out of the switch to the null atom, which stands for no namespace.
      break;
  }
  return Atom();
}

// The prefixes the tree builder's foreign attribute table gives.
Atom AttributePrefix(GumboAttributeNamespaceEnum gumbo_namespace,
                     Atom local_name) {
  const DomNames& names = Names();
  switch (gumbo_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK:
      return names.xlink;
    case GUMBO_ATTR_NAMESPACE_XML:
      return names.xml;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
      // A plain xmlns attribute has no prefix, while xmlns:xlink has local name xlink and prefix
      // xmlns.
      return local_name == names.xmlns ? Atom() : names.xmlns;
    case GUMBO_ATTR_NAMESPACE_NONE:
      break;
  }
  return Atom();
}

}  // namespace

Atom GumboNodeReader::Namespace(GumboNamespaceEnum gumbo_namespace) {
  const DomNames& names = Names();
  switch (gumbo_namespace) {
    case GUMBO_NAMESPACE_SVG:
      return names.svg_namespace;
    case GUMBO_NAMESPACE_MATHML:
      return names.mathml_namespace;
    case GUMBO_NAMESPACE_HTML:
      break;
  }
  return names.html_namespace;
}

Atom GumboNodeReader::LocalName(const GumboElement& element) {
  const bool svg = element.tag_namespace == GUMBO_NAMESPACE_SVG;
  // GUMBO_TAG_LAST is the size of both arrays, so the bound keeps the index inside them. MathML
  // elements use the HTML names.
  if (element.tag != GUMBO_TAG_UNKNOWN && element.tag < GUMBO_TAG_LAST) {
    return svg ? Tags().svg[element.tag] : Tags().html[element.tag];
  }
  // An unknown tag's name is in its source: ASCII lower-cased, as the
  // tokenizer does, then SVG's case adjusted.
  GumboStringPiece name = element.original_tag;
  // An element the parser implied has no source text, so without a known tag there is nothing to
  // name it by.
  if (name.length == 0) {
    return Atom();
  }
  // Narrows the piece from the whole tag to its name: "<Foo-Bar a=1>" becomes "Foo-Bar", which is
  // then lowered to "foo-bar". The piece points into the parsed source, so that buffer must still
  // be alive here.
  gumbo_tag_from_original_text(&name);
  std::string lowered(name.data, name.length);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (svg) {
    GumboStringPiece piece = {lowered.data(), lowered.size()};
    if (const char* adjusted = gumbo_normalize_svg_tagname(&piece)) {
      return Atom::Intern(std::string_view{adjusted});
    }
  }
  return Atom::Intern(std::string_view{lowered});
}

CefRefPtr<Element> GumboNodeReader::CreateElement(const GumboElement& element,
                                                  Document& document,
                                                  Atom local_name) {
  // A given name replaces only the local name; the namespace still comes from the gumbo element.
  if (!local_name) {
    local_name = LocalName(element);
  }
  if (!local_name) {
    return nullptr;
  }
  CefRefPtr<Element> result = ElementFactory::Create(
      document, local_name, Namespace(element.tag_namespace));
  const GumboVector& attributes = element.attributes;
  result->ReserveAttributes(attributes.length);
  for (unsigned i = 0; i < attributes.length; ++i) {
    const auto* attribute =
        static_cast<const GumboAttribute*>(attributes.data[i]);
    Atom name = Atom::Intern(std::string_view(attribute->name));
    // An attribute whose name gives a null atom is dropped, so the element can end up with fewer
    // attributes than were reserved.
    if (!name) {
      continue;
    }
    result->AppendAttributeToNewElement(
        AttributeNamespace(attribute->attr_namespace),
        AttributePrefix(attribute->attr_namespace, name), name,
        UTF8ToUTF16(attribute->value));
  }
  return result;
}

// Reads the text member of gumbo's node union, so |node| must be a text, whitespace, CDATA or
// comment node, never an element or document.
CefRefPtr<Node> GumboNodeReader::CreateCharacterData(const GumboNode& node,
                                                     Document& document) {
  std::u16string data = UTF8ToUTF16(node.v.text.text);
  if (node.type == GUMBO_NODE_COMMENT) {
    return Comment::Create(document, std::move(data));
  }
  return Text::Create(document, std::move(data));
}

}  // namespace velto::renderer::dom
