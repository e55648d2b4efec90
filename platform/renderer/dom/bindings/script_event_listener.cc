/*
 * Connects a DOM listener to a callback that the script engine holds. Create stores the callback
 * under its target and keeps just the id and the current context; Invoke fetches the callback by
 * that id, resolves the function and receiver, calls it in the saved context and passes an
 * exception to the document's host. The destructor gives the id back to the engine.
 */
#include "platform/renderer/dom/bindings/script_event_listener.h"

#include <utility>

#include "platform/renderer/dom/bindings/document_context.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

// static
CefRefPtr<ScriptEventListener> ScriptEventListener::Create(
    ScriptWrappable* target,
    CefRefPtr<CefV8Value> callback) {
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<CefV8Context> context = engine->GetCurrentContext();
  const uint32_t id = engine->HoldValue(target, std::move(callback));
  // An id of 0 means nothing is held, so a constructed listener has a real id for its destructor
  // to release.
  if (!id || !context) {
    return nullptr;
  }
  // Every context the engines make is a ScriptContext.
  return CefRefPtr<ScriptEventListener>(new ScriptEventListener(
      target, id, static_cast<ScriptContext*>(context.get())));
}

ScriptEventListener::ScriptEventListener(ScriptWrappable* target,
                                         uint32_t held_id,
                                         CefRefPtr<ScriptContext> context)
    : target_(target), held_id_(held_id), context_(std::move(context)) {}

ScriptEventListener::~ScriptEventListener() {
  // The engine may already be gone when the last reference drops; there is then nothing to release
  // the id from.
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    engine->ReleaseHeldValue(target_, held_id_);
  }
}

CefRefPtr<CefV8Value> ScriptEventListener::callback() const {
  ScriptEngine* engine = ScriptEngine::Current();
  return engine ? engine->GetHeldValue(target_, held_id_) : nullptr;
}

void ScriptEventListener::Invoke(Event& event) {
  if (!context_->IsValid()) {
    return;
  }
  DocumentContext* document_context = DocumentContext::ForContext(*context_);
  DocumentContext::Host* host =
      document_context ? document_context->host() : nullptr;
  // Only a host that refuses stops the callback. A context with no host still runs it, but its
  // errors have nowhere to be reported.
  if (host && !host->CanRunScript()) {
    return;
  }
  CefRefPtr<CefV8Value> callback_value = callback();
  if (!callback_value) {
    return;
  }
  // The context may go while the callback runs.
  CefRefPtr<ScriptContext> context = context_;
  // ToScript wraps in the current context, so the listener's own context has to be entered before
  // the event and its target are converted.
  if (!context->Enter()) {
    return;
  }
  CefRefPtr<CefV8Value> this_value = ToScript(event.current_target());
  CefRefPtr<CefV8Value> event_value = ToScript(&event);
  CefRefPtr<CefV8Value> function;
  CefRefPtr<CefV8Value> receiver;
  CefRefPtr<CefV8Value> thrown;
  const bool resolved = ResolveCallbackInterface(
      callback_value, "handleEvent", this_value, &function, &receiver, &thrown);
  // Left before the result is looked at, so Enter is balanced on the failing path as well.
  context->Exit();
  if (!resolved) {
    // A handleEvent that is missing or whose getter threw: the page's
    // error, which the context reports when it rethrows it.
    if (thrown && host) {
      // The lookup yields a bare thrown value, while ReportException takes an exception and a
      // stack trace. Throwing the value again from a small function makes Call fail and fill in
      // both.
      CefRefPtr<CefV8Value> rethrow;
      CefRefPtr<CefV8Exception> exception;
      CefRefPtr<CefV8StackTrace> stack_trace;
      if (context->Eval("(function (e) { throw e; })", rethrow, exception) &&
          !context->Call(rethrow, nullptr, {thrown}, nullptr, &exception,
                         &stack_trace)) {
        host->ReportException(exception, stack_trace);
      }
    }
    return;
  }
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
  if (context->Call(function, receiver, {event_value}, nullptr, &exception,
                    &stack_trace)) {
    return;
  }
  // Looked up again: the callback may have ended the document.
  if (DocumentContext* still = DocumentContext::ForContext(*context)) {
    if (still->host()) {
      still->host()->ReportException(exception, stack_trace);
    }
  }
}

bool ScriptEventListener::SameCallbackAs(const EventListener& other) const {
  if (this == &other) {
    return true;
  }
  // Every listener of a target is a ScriptEventListener for now; an event
  // handler's will compare apart.
  const auto* script = dynamic_cast<const ScriptEventListener*>(&other);
  if (!script) {
    return false;
  }
  // Compares identity, not source text: two functions with the same body are different callbacks.
  // Once either callback has gone, two distinct listeners no longer match.
  CefRefPtr<CefV8Value> mine = callback();
  CefRefPtr<CefV8Value> theirs = script->callback();
  return mine && theirs && mine->IsSame(theirs);
}

}  // namespace velto::renderer::dom
