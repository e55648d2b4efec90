// An event listener whose callback (a function, or an object with
// handleEvent) lives in the script heap: held by the wrapper of the target
// it listens on (ScriptEngine::HoldValue), so no C++ reference keeps the
// callback or its closure, and they go with the target's wrapper group.
// What a callback throws is reported through its context's
// DocumentContext, and the dispatch goes on.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_SCRIPT_EVENT_LISTENER_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_SCRIPT_EVENT_LISTENER_H_

#include <cstdint>

#include "include/cef_v8.h"
#include "platform/renderer/dom/events/event_listener.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer::dom {

class ScriptEventListener : public EventListener {
 public:
  // The listener for |callback| (a function or an object) on |target|,
  // in the current context; null when |target| has no wrapper there.
  static CefRefPtr<ScriptEventListener> Create(ScriptWrappable* target,
                                               CefRefPtr<CefV8Value> callback);

  // The callback, or null once its wrapper has gone.
  CefRefPtr<CefV8Value> callback() const;

  // EventListener methods:
  void Invoke(Event& event) override;
  bool SameCallbackAs(const EventListener& other) const override;

 private:
  ScriptEventListener(ScriptWrappable* target,
                      uint32_t held_id,
                      CefRefPtr<ScriptContext> context);
  ~ScriptEventListener() override;

  // Not held: the target holds this listener.
  ScriptWrappable* const target_;
  const uint32_t held_id_;
  const CefRefPtr<ScriptContext> context_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_SCRIPT_EVENT_LISTENER_H_
