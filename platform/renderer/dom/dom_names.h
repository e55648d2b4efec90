// The names the tree itself compares against: namespaces, the tags and
// attributes whose meaning the DOM and HTML algorithms name.
#ifndef PLATFORM_RENDERER_DOM_DOM_NAMES_H_
#define PLATFORM_RENDERER_DOM_DOM_NAMES_H_

#include "platform/renderer/dom/atom.h"

namespace velto::renderer::dom {

struct DomNames {
  DomNames();

  // Namespaces.
  Atom html_namespace;
  Atom svg_namespace;
  Atom mathml_namespace;
  Atom xlink_namespace;
  Atom xml_namespace;
  Atom xmlns_namespace;

  // Tags.
  Atom a;
  Atom base;
  Atom body;
  Atom br;
  Atom frameset;
  Atom head;
  Atom html;
  Atom iframe;
  Atom img;
  Atom link;
  Atom noscript;
  Atom pre;
  Atom script;
  Atom svg;
  Atom table;
  Atom template_;
  Atom textarea;
  Atom title;
  Atom tr;
  Atom td;
  Atom th;

  // Attributes and prefixes.
  Atom class_;
  Atom href;
  Atom id;
  Atom name;
  Atom xlink;
  Atom xml;
  Atom xmlns;
};

// Made once, on first use.
const DomNames& Names();

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOM_NAMES_H_
