#include "platform/renderer/dom/element_factory.h"

#include <unordered_map>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/html_element.h"
#include "platform/renderer/dom/html_input_element.h"
#include "platform/renderer/dom/html_option_element.h"
#include "platform/renderer/dom/html_script_element.h"
#include "platform/renderer/dom/html_select_element.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/html_text_area_element.h"

namespace velto::renderer::dom {

namespace {

using Constructor = CefRefPtr<Element> (*)(Document& document, Atom prefix);

template <class T>
CefRefPtr<Element> Construct(Document& document, Atom prefix) {
  return T::Create(document, prefix);
}

// The HTML elements with a class of their own.
const std::unordered_map<Atom, Constructor, AtomHash>& HtmlConstructors() {
  static const auto* constructors =
      new std::unordered_map<Atom, Constructor, AtomHash>{
          {Atom::Intern("input"), &Construct<HtmlInputElement>},
          {Atom::Intern("option"), &Construct<HtmlOptionElement>},
          {Names().script, &Construct<HtmlScriptElement>},
          {Atom::Intern("select"), &Construct<HtmlSelectElement>},
          {Names().template_, &Construct<HtmlTemplateElement>},
          {Names().textarea, &Construct<HtmlTextAreaElement>},
      };
  return *constructors;
}

}  // namespace

CefRefPtr<Element> ElementFactory::Create(Document& document,
                                          Atom local_name,
                                          Atom namespace_uri,
                                          Atom prefix) {
  if (namespace_uri == Names().html_namespace) {
    const auto& constructors = HtmlConstructors();
    if (auto it = constructors.find(local_name); it != constructors.end()) {
      return it->second(document, prefix);
    }
    return HtmlElement::Create(document, local_name, prefix);
  }
  return Element::Create(document, namespace_uri, prefix, local_name);
}

}  // namespace velto::renderer::dom
