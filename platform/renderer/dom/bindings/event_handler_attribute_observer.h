// Turns a document's `on*` content attributes into event handlers: set or
// removed on an element (attribute change steps), or carried in by the
// parser, a fragment or a clone (insertion steps: an element whose handler
// was never set takes its attribute's). Compiled later, in the document's
// context.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_ATTRIBUTE_OBSERVER_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_ATTRIBUTE_OBSERVER_H_

#include <string>

#include "platform/renderer/dom/document_observer.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer::dom {

class EventHandlerAttributeObserver : public DocumentObserver {
 public:
  explicit EventHandlerAttributeObserver(CefRefPtr<ScriptContext> context);

  // DocumentObserver methods:
  void InsertionSteps(Node& node) override;
  void AttributeChangeSteps(Element& element,
                            Atom local_name,
                            const std::u16string* old_value,
                            const std::u16string* value,
                            Atom namespace_uri) override;

 private:
  const CefRefPtr<ScriptContext> context_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_ATTRIBUTE_OBSERVER_H_
