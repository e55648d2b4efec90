#include "platform/renderer/dom/form_controls.h"

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/event_dispatch.h"
#include "platform/renderer/dom/form_control_state.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/html_input_element.h"
#include "platform/renderer/dom/html_select_element.h"
#include "platform/renderer/dom/html_text_area_element.h"
#include "platform/renderer/dom/node_traversal.h"

namespace velto::renderer::dom {

namespace {

bool HasName(const Element& element, std::initializer_list<const char*> names) {
  if (!element.IsHtmlElement()) {
    return false;
  }
  for (const char* name : names) {
    if (element.local_name() == Atom::Intern(name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsListedElement(const Element& element) {
  if (HasName(element, {"input"})) {
    return static_cast<const HtmlInputElement&>(element).Type() != u"image";
  }
  return HasName(element, {"button", "fieldset", "object", "output", "select",
                           "textarea"});
}

CefRefPtr<HtmlCollection> FormElements(Element& form) {
  const Element* owner = &form;
  return HtmlCollection::OwnedList(form, [owner](const Element& element) {
    return IsListedElement(element) && FormOwner(element) == owner;
  });
}

bool IsLabelable(const Element& element) {
  if (HasName(element, {"input"})) {
    return static_cast<const HtmlInputElement&>(element).Type() != u"hidden";
  }
  return HasName(
      element, {"button", "meter", "output", "progress", "select", "textarea"});
}

Element* LabeledControl(const Element& label) {
  static const Atom for_name = Atom::Intern("for");
  if (const std::u16string* id = label.GetAttributeValue(for_name)) {
    Node& root = label.Root();
    for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
      if (!node->IsElement()) {
        continue;
      }
      auto& element = static_cast<Element&>(*node);
      const std::u16string* element_id = element.Id();
      if (element_id && *element_id == *id) {
        return IsLabelable(element) ? &element : nullptr;
      }
    }
    return nullptr;
  }
  for (Node* node = label.first_child(); node;
       node = NodeTraversal::Next(*node, &label)) {
    if (node->IsElement() && IsLabelable(static_cast<Element&>(*node))) {
      return static_cast<Element*>(node);
    }
  }
  return nullptr;
}

std::vector<CefRefPtr<Node>> LabelsOf(const Element& control) {
  static const Atom label = Atom::Intern("label");
  std::vector<CefRefPtr<Node>> labels;
  if (!IsLabelable(control)) {
    return labels;
  }
  Node& root = control.Root();
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    if (node->IsElement() && static_cast<Element*>(node)->HasHtmlName(label) &&
        LabeledControl(static_cast<Element&>(*node)) == &control) {
      labels.emplace_back(node);
    }
  }
  return labels;
}

void ResetControl(Element& control) {
  if (control.HasHtmlName(Atom::Intern("input"))) {
    static_cast<HtmlInputElement&>(control).Reset();
  } else if (control.HasHtmlName(Names().textarea)) {
    static_cast<HtmlTextAreaElement&>(control).Reset();
  } else if (control.HasHtmlName(Atom::Intern("select"))) {
    static_cast<HtmlSelectElement&>(control).Reset();
  }
}

void ResetForm(Element& form) {
  CefRefPtr<Element> keep(&form);
  EventInit init;
  init.bubbles = true;
  init.cancelable = true;
  if (!FireEvent(u"reset", form, init)) {
    return;
  }
  // A listener's changes to the tree are over: the controls as they are
  // now.
  std::vector<CefRefPtr<Element>> controls;
  Node& root = form.Root();
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    if (node->IsElement() && FormOwner(static_cast<Element&>(*node)) == &form) {
      controls.emplace_back(static_cast<Element*>(node));
    }
  }
  for (const CefRefPtr<Element>& control : controls) {
    ResetControl(*control);
  }
}

}  // namespace velto::renderer::dom
