// An event handler: the one listener that `el.onclick = f`, `window.onload`
// or an `onclick="..."` content attribute adds to its target, which runs
// the handler's current value. A value set from script is held by the
// target's wrapper (as ScriptEventListener's callback is); an attribute's
// text is compiled the first time it is read or run, with the element,
// its form and the document in scope and `event` as its argument
// (`event, source, lineno, colno, error` for window's onerror).
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_LISTENER_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_LISTENER_H_

#include <cstdint>
#include <optional>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/dom/events/event_listener.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {
class EventTarget;
}

namespace velto::renderer::dom {

class Element;

class EventHandlerListener : public EventListener {
 public:
  // The handler |name| ("onclick") of |target| as its IDL attribute reads:
  // its function (an attribute's text compiled now), or null.
  static CefRefPtr<CefV8Value> GetHandler(EventTarget& target,
                                          const std::u16string& name);
  // As the IDL attribute sets it: an object becomes the handler, anything
  // else none. In the current context.
  static void SetHandler(EventTarget& target,
                         const std::u16string& name,
                         const CefRefPtr<CefV8Value>& value);
  // |element|'s content attribute |name| was set to |body| (or removed,
  // null); |target| is the element, or the window for body's window
  // handlers. Compiled later, in |context|.
  static void SetFromAttribute(EventTarget& target,
                               const std::u16string& name,
                               Element& element,
                               const std::u16string* body,
                               CefRefPtr<ScriptContext> context);

  // Whether the handler |name| of |target| was last set from |element|'s
  // content attribute (compared only: the element may have gone).
  static bool WasSetFromAttributeOf(EventTarget& target,
                                    const std::u16string& name,
                                    const Element& element);

  // EventListener methods:
  void Invoke(Event& event) override;

 private:
  EventHandlerListener(EventTarget* target,
                       std::u16string name,
                       CefRefPtr<ScriptContext> context);
  ~EventHandlerListener() override;

  static EventHandlerListener* Find(EventTarget& target,
                                    const std::u16string& name);
  static EventHandlerListener* Ensure(EventTarget& target,
                                      const std::u16string& name,
                                      CefRefPtr<ScriptContext> context);

  // "Getting the current value of the event handler"; the context is
  // entered.
  CefRefPtr<CefV8Value> CurrentValue();
  CefRefPtr<CefV8Value> Compile();
  // Holds |value| on the target's wrapper in place of what it held.
  void HoldFunction(const CefRefPtr<CefV8Value>& value);
  void ReleaseValue();
  // "Activate" / "deactivate an event handler": the listener joins the end
  // of the target's list, or leaves it.
  void Activate();
  void Deactivate();
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace> stack_trace);

  // Not held: the target holds this listener.
  EventTarget* const target_;
  const std::u16string name_;
  const CefRefPtr<ScriptContext> context_;
  uint32_t held_id_ = 0;
  const Element* attribute_element_ = nullptr;
  struct Uncompiled {
    std::u16string body;
    Element* element;
    // Held only when the element is not the target (body's handlers on
    // the window): the target owns this listener, so holding its own
    // element would keep both for ever.
    CefRefPtr<Element> element_ref;
  };
  std::optional<Uncompiled> uncompiled_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_LISTENER_H_
