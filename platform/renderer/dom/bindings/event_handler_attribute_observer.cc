/*
 * Passes on* content attributes to EventHandlerListener, which keeps their text and compiles it
 * later in the context given here. Insertion looks through the attributes an element already
 * carries and fills in handlers that are missing; a later attribute change replaces or clears the
 * handler. Both paths find the target through EventHandlerTargetFor, so a body's onload lands on
 * the window.
 */
#include "platform/renderer/dom/bindings/event_handler_attribute_observer.h"

#include <utility>

#include "platform/renderer/dom/bindings/event_handler_attributes.h"
#include "platform/renderer/dom/bindings/event_handler_listener.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/event_target.h"

namespace velto::renderer::dom {

EventHandlerAttributeObserver::EventHandlerAttributeObserver(
    CefRefPtr<ScriptContext> context)
    : context_(std::move(context)) {}

void EventHandlerAttributeObserver::InsertionSteps(Node& node) {
  if (!node.IsElement()) {
    return;
  }
  auto& element = static_cast<Element&>(node);
  for (const Attribute& attribute : element.attributes()) {
    const std::u16string name(attribute.local_name.view());
    if (!attribute.namespace_uri.view().empty() ||
        !IsEventHandlerContentAttribute(element, name)) {
      continue;
    }
    EventTarget* target = EventHandlerTargetFor(element, name);
    // An element's own handler set since (or before) it was inserted
    // stays; the window's, which a script may have set before the parser
    // reached <body onload>, is replaced as the parser's attribute would.
    const bool take =
        target &&
        (!target->GetEventHandlerListener(name) ||
         (target->IsWindow() && !EventHandlerListener::WasSetFromAttributeOf(
                                    *target, name, element)));
    // When the same body is inserted again, the window handler it set earlier is kept; one set by
    // script or by another body is replaced.
    if (take) {
      EventHandlerListener::SetFromAttribute(*target, name, element,
                                             &attribute.value, context_);
    }
  }
}

void EventHandlerAttributeObserver::AttributeChangeSteps(
    Element& element,
    Atom local_name,
    const std::u16string* /*old_value*/,
    const std::u16string* value,
    Atom namespace_uri) {
  const std::u16string name(local_name.view());
  if (!namespace_uri.view().empty() ||
      !IsEventHandlerContentAttribute(element, name)) {
    return;
  }
  // A null |value| is a removed attribute, which SetFromAttribute turns into deactivation.
  if (EventTarget* target = EventHandlerTargetFor(element, name)) {
    EventHandlerListener::SetFromAttribute(*target, name, element, value,
                                           context_);
  }
}

}  // namespace velto::renderer::dom
