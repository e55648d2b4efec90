// The state of form controls that more than the controls read: whether a
// control is disabled ("actually disabled"), checked as the :checked
// pseudo-class means it, and its form owner. Selectors, click()'s
// activation and the bindings ask here.
#ifndef PLATFORM_RENDERER_DOM_FORM_CONTROL_STATE_H_
#define PLATFORM_RENDERER_DOM_FORM_CONTROL_STATE_H_

namespace velto::renderer::dom {

class Element;

// button, input, select, textarea, fieldset, optgroup, option: the
// elements that can be disabled.
bool CanBeDisabled(const Element& element);
// Its disabled attribute, a disabled fieldset around it (outside that
// fieldset's first legend), or for an option its disabled optgroup.
bool IsActuallyDisabled(const Element& element);
// A checkbox or radio input's checkedness, an option's selectedness.
bool IsCheckedState(const Element& element);
// The form owner: the form named by the `form` attribute when the control
// is connected, else the nearest form ancestor. Null for none, and for an
// element that is no form-associated control.
Element* FormOwner(const Element& element);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_FORM_CONTROL_STATE_H_
