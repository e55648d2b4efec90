/*
 * Decides which on* names are event handlers and whether a handler belongs to the element or to
 * its window. The header's name tables become sets on first use and are matched by exact spelling.
 * Script reads and writes pass through AttributeTarget, content attributes through
 * IsEventHandlerContentAttribute; for elements both then rely on EventHandlerTargetFor, so a
 * body's onload property and attribute reach the same window handler.
 */
#include "platform/renderer/dom/bindings/event_handler_attributes.h"

#include <unordered_set>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/bindings/event_handler_listener.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/event_target.h"

namespace velto::renderer::dom {

namespace {

using NameSet = std::unordered_set<std::u16string>;

template <size_t N>
void AddNames(const char* const (&names)[N], NameSet* set) {
  for (const char* name : names) {
    set->insert(UTF8ToUTF16(name));
  }
}

const NameSet& ElementNames() {
  // Built on the first call and never deleted, so no destructor runs for it at exit.
  static const NameSet* const names = [] {
    auto* set = new NameSet();
    AddNames(kGlobalEventHandlerNames, set);
    AddNames(kDocumentAndElementEventHandlerNames, set);
    return set;
  }();
  return *names;
}

const NameSet& WindowNames() {
  static const NameSet* const names = [] {
    auto* set = new NameSet();
    AddNames(kGlobalEventHandlerNames, set);
    AddNames(kWindowEventHandlerNames, set);
    return set;
  }();
  return *names;
}

// Body and frameset's handlers that are the window's.
const NameSet& WindowReflectingNames() {
  static const NameSet* const names = [] {
    // Of the global names only these six move to the window; a body's onclick stays the body's
    // own.
    auto* set = new NameSet({u"onblur", u"onerror", u"onfocus", u"onload",
                             u"onresize", u"onscroll"});
    AddNames(kWindowEventHandlerNames, set);
    return set;
  }();
  return *names;
}

bool IsBodyOrFrameset(const Element& element) {
  return element.IsHtmlElement() &&
         (element.local_name().view() == u"body" ||
          element.local_name().view() == u"frameset");
}

// The target the IDL attribute |name| of |receiver| stands for.
EventTarget* AttributeTarget(ScriptWrappable* receiver,
                             const std::u16string& name) {
  // The receiver must be an EventTarget, as the downcast is unchecked.
  auto* target = static_cast<EventTarget*>(receiver);
  if (target->IsNode() && static_cast<Node*>(target)->IsElement()) {
    return EventHandlerTargetFor(static_cast<Element&>(*target), name);
  }
  return target;
}

}  // namespace

CefRefPtr<CefV8Value> GetEventHandlerAttribute(ScriptWrappable* receiver,
                                               const char* name) {
  const std::u16string handler = UTF8ToUTF16(name);
  EventTarget* target = AttributeTarget(receiver, handler);
  // Without a target the handler reads as null, and the setter below drops its value.
  return target ? EventHandlerListener::GetHandler(*target, handler)
                : CefV8Value::CreateNull();
}

void SetEventHandlerAttribute(ScriptWrappable* receiver,
                              const char* name,
                              const CefRefPtr<CefV8Value>& value) {
  const std::u16string handler = UTF8ToUTF16(name);
  if (EventTarget* target = AttributeTarget(receiver, handler)) {
    EventHandlerListener::SetHandler(*target, handler, value);
  }
}

bool IsEventHandlerContentAttribute(const Element& element,
                                    const std::u16string& name) {
  // The length is tested first so that both characters exist; a name such as class is turned away
  // before any hashing.
  if (!element.IsHtmlElement() || name.size() < 3 || name[0] != u'o' ||
      name[1] != u'n') {
    return false;
  }
  // So onhashchange is accepted on a body but not on a div, and onclick on both.
  return ElementNames().count(name) ||
         (IsBodyOrFrameset(element) && WindowReflectingNames().count(name));
}

EventTarget* EventHandlerTargetFor(Element& element,
                                   const std::u16string& name) {
  if (IsBodyOrFrameset(element) && WindowReflectingNames().count(name)) {
    return element.document().event_parent().window();
  }
  return &element;
}

bool IsWindowEventHandlerName(const std::u16string& name) {
  return WindowNames().count(name) != 0;
}

}  // namespace velto::renderer::dom
