/*
 * Interns the namespace, tag and attribute names the DOM code tests against and shares them
 * through Names(), so that a check such as IsHtmlElement() compares atoms instead of spelling the
 * text out at each call.
 */
#include "platform/renderer/dom/dom_names.h"

namespace velto::renderer::dom {

// template_ and class_ end in an underscore because the bare words are C++ keywords; the interned
// text has none.
DomNames::DomNames()
    : html_namespace(Atom::Intern("http://www.w3.org/1999/xhtml")),
      svg_namespace(Atom::Intern("http://www.w3.org/2000/svg")),
      mathml_namespace(Atom::Intern("http://www.w3.org/1998/Math/MathML")),
      xlink_namespace(Atom::Intern("http://www.w3.org/1999/xlink")),
      xml_namespace(Atom::Intern("http://www.w3.org/XML/1998/namespace")),
      xmlns_namespace(Atom::Intern("http://www.w3.org/2000/xmlns/")),
      a(Atom::Intern("a")),
      base(Atom::Intern("base")),
      body(Atom::Intern("body")),
      br(Atom::Intern("br")),
      frameset(Atom::Intern("frameset")),
      head(Atom::Intern("head")),
      html(Atom::Intern("html")),
      iframe(Atom::Intern("iframe")),
      img(Atom::Intern("img")),
      link(Atom::Intern("link")),
      noscript(Atom::Intern("noscript")),
      pre(Atom::Intern("pre")),
      script(Atom::Intern("script")),
      svg(Atom::Intern("svg")),
      table(Atom::Intern("table")),
      template_(Atom::Intern("template")),
      textarea(Atom::Intern("textarea")),
      title(Atom::Intern("title")),
      tr(Atom::Intern("tr")),
      td(Atom::Intern("td")),
      th(Atom::Intern("th")),
      class_(Atom::Intern("class")),
      href(Atom::Intern("href")),
      id(Atom::Intern("id")),
      name(Atom::Intern("name")),
      xlink(Atom::Intern("xlink")),
      xml(Atom::Intern("xml")),
      xmlns(Atom::Intern("xmlns")) {}

const DomNames& Names() {
  // The struct is never deleted, so the reference stays valid even for code that runs during
  // static destruction.
  static const DomNames* names = new DomNames;
  return *names;
}

}  // namespace velto::renderer::dom
