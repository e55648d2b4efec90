// What a form and its controls do together, for the bindings: the listed
// elements of a form, labels and their controls, the reset algorithm.
#ifndef PLATFORM_RENDERER_DOM_FORM_CONTROLS_H_
#define PLATFORM_RENDERER_DOM_FORM_CONTROLS_H_

#include <vector>

#include "include/internal/cef_ptr.h"

namespace velto::renderer::dom {

class Element;
class HtmlCollection;
class Node;

// button, fieldset, input (not an image button), object, output, select,
// textarea.
bool IsListedElement(const Element& element);
// form.elements: the listed elements among the form's descendants whose
// form owner it is (one that a form attribute ties to it from elsewhere
// in the tree is not among them).
CefRefPtr<HtmlCollection> FormElements(Element& form);
// button, input but a hidden one, meter, output, progress, select,
// textarea.
bool IsLabelable(const Element& element);
// A label's labeled control: the element its for attribute names (in its
// tree) when labelable, else its first labelable descendant.
Element* LabeledControl(const Element& label);
// The labels whose labeled control |control| is, in tree order.
std::vector<CefRefPtr<Node>> LabelsOf(const Element& control);
// The reset algorithm: a cancelable reset event at the form, then each
// control it owns reset, unless a listener canceled it.
void ResetForm(Element& form);
// A control's own reset (input, textarea, select; nothing for the rest).
void ResetControl(Element& control);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_FORM_CONTROLS_H_
