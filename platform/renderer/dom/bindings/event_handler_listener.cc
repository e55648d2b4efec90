/*
 * Keeps one listener per target and handler name, and runs whatever value the handler has when the
 * event arrives. That value is either held by id on the target's wrapper or kept as uncompiled
 * attribute text, and setting one drops the other. Text becomes a function in Compile, reached
 * through CurrentValue from a read or from Invoke. Replacing a value leaves the listener at its
 * place in the target's list, while clearing takes it out and a later set adds it again.
 */
#include "platform/renderer/dom/bindings/event_handler_listener.h"

#include <utility>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/bindings/document_context.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/bindings/window_event_target.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/error_event.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/events/event_target.h"

namespace velto::renderer::dom {

namespace {

// The target's wrapper in the current context, which holds the handler's
// value; a window's is pinned, as its listeners' are, for as long as the
// document is the context's.
bool EnsureWrapper(EventTarget& target) {
  ScriptEngine* engine = ScriptEngine::Current();
  if (!engine) {
    return false;
  }
  if (target.IsWindow()) {
    auto& window = static_cast<WindowEventTarget&>(target);
    if (!window.global()) {
      return false;
    }
    // The flag keeps a second handler on the same window from wrapping and pinning it again.
    if (!window.pinned()) {
      engine->Wrap(&window, kEventTargetInterface);
      engine->PinWrappers(&window);
      window.set_pinned(true);
    }
    return true;
  }
  CefRefPtr<CefV8Value> wrapper = ToScript(&target);
  return wrapper && !wrapper->IsNull();
}

// The nearest form around |element|, for the handler's scope.
Element* FormAround(Element& element) {
  // The walk starts at the element itself, so a form's own handler gets that form in its scope.
  for (Node* node = &element; node; node = node->parent()) {
    if (node->IsElement()) {
      auto& ancestor = static_cast<Element&>(*node);
      if (ancestor.IsHtmlElement() && ancestor.local_name().view() == u"form") {
        return &ancestor;
      }
    }
  }
  return nullptr;
}

bool IsWindowOnError(const EventTarget& target, const std::u16string& name) {
  return target.IsWindow() && name == u"onerror";
}

}  // namespace

EventHandlerListener::EventHandlerListener(EventTarget* target,
                                           std::u16string name,
                                           CefRefPtr<ScriptContext> context)
    : target_(target), name_(std::move(name)), context_(std::move(context)) {}

EventHandlerListener::~EventHandlerListener() {
  ReleaseValue();
}

// static
EventHandlerListener* EventHandlerListener::Find(EventTarget& target,
                                                 const std::u16string& name) {
  // Every entry of the map is one of these.
  return static_cast<EventHandlerListener*>(
      target.GetEventHandlerListener(name));
}

// static
EventHandlerListener* EventHandlerListener::Ensure(
    EventTarget& target,
    const std::u16string& name,
    CefRefPtr<ScriptContext> context) {
  // A listener that exists keeps the context it was made with; |context| counts only when a new
  // one is created.
  if (EventHandlerListener* found = Find(target, name)) {
    return found;
  }
  if (!context) {
    return nullptr;
  }
  CefRefPtr<EventHandlerListener> listener(
      new EventHandlerListener(&target, name, std::move(context)));
  target.SetEventHandlerListener(name, listener);
  // The raw pointer outlives the local reference because the target's map now holds the listener.
  return listener.get();
}

// static
CefRefPtr<CefV8Value> EventHandlerListener::GetHandler(
    EventTarget& target,
    const std::u16string& name) {
  EventHandlerListener* listener = Find(target, name);
  if (!listener || !listener->context_->IsValid()) {
    return CefV8Value::CreateNull();
  }
  CefRefPtr<CefV8Value> value = listener->CurrentValue();
  return value ? value : CefV8Value::CreateNull();
}

// static
void EventHandlerListener::SetHandler(EventTarget& target,
                                      const std::u16string& name,
                                      const CefRefPtr<CefV8Value>& value) {
  // A number, a string or null clears the handler, and creates no listener if there was none. A
  // plain object is accepted and reads back, but Invoke skips it because it is not a function.
  if (!value || !value->IsObject()) {
    if (EventHandlerListener* listener = Find(target, name)) {
      listener->Deactivate();
    }
    return;
  }
  CefRefPtr<CefV8Context> current =
      ScriptEngine::Current()->GetCurrentContext();
  if (!current || !EnsureWrapper(target)) {
    return;
  }
  // Every context the engines make is a ScriptContext.
  EventHandlerListener* listener =
      Ensure(target, name, static_cast<ScriptContext*>(current.get()));
  if (!listener) {
    return;
  }
  // Pending attribute text has to go, or CurrentValue would compile it and put it in place of this
  // value. Clearing attribute_element_ makes WasSetFromAttributeOf false from here on.
  listener->uncompiled_.reset();
  listener->attribute_element_ = nullptr;
  listener->HoldFunction(value);
  listener->Activate();
}

// static
void EventHandlerListener::SetFromAttribute(EventTarget& target,
                                            const std::u16string& name,
                                            Element& element,
                                            const std::u16string* body,
                                            CefRefPtr<ScriptContext> context) {
  if (!body) {
    if (EventHandlerListener* listener = Find(target, name)) {
      listener->Deactivate();
    }
    return;
  }
  EventHandlerListener* listener = Ensure(target, name, std::move(context));
  if (!listener) {
    return;
  }
  // Released now and not at compile time: if the new text fails to compile, CurrentValue must find
  // no held id, or the old function would come back.
  listener->ReleaseValue();
  listener->attribute_element_ = &element;
  // For a button's onclick the element is the target and only its raw pointer is kept; for a
  // body's onload the target is the window, so the body is referenced until the text is compiled.
  listener->uncompiled_ =
      Uncompiled{.body = *body,
                 .element = &element,
                 .element_ref = &element == static_cast<EventTarget*>(&target)
                                    ? nullptr
                                    : CefRefPtr<Element>(&element)};
  listener->Activate();
}

// static
bool EventHandlerListener::WasSetFromAttributeOf(EventTarget& target,
                                                 const std::u16string& name,
                                                 const Element& element) {
  EventHandlerListener* listener = Find(target, name);
  return listener && listener->attribute_element_ == &element;
}

CefRefPtr<CefV8Value> EventHandlerListener::CurrentValue() {
  // Text comes before a held value and is tried once: Compile takes it away whether it succeeds or
  // not.
  if (uncompiled_) {
    return Compile();
  }
  ScriptEngine* engine = ScriptEngine::Current();
  // An id of 0 means that nothing is held.
  return held_id_ && engine ? engine->GetHeldValue(target_, held_id_) : nullptr;
}

CefRefPtr<CefV8Value> EventHandlerListener::Compile() {
  // The local copy keeps the text, and a body that is not the target, until this method returns.
  // The member is emptied before any script runs below, so a nested read of the same handler reads
  // as null and does not start a second compile.
  const Uncompiled uncompiled = std::move(*uncompiled_);
  uncompiled_.reset();
  CefRefPtr<ScriptContext> context = context_;
  if (!context->Enter()) {
    return nullptr;
  }
  const bool window_onerror = IsWindowOnError(*target_, name_);
  const std::u16string parameters =
      window_onerror ? u"event, source, lineno, colno, error" : u"event";
  // The body alone first, as a function's: text that would close the
  // function and its scopes early is a SyntaxError here, not a program.
  CefRefPtr<CefV8Value> function_constructor =
      context->GetGlobal()->GetValue("Function");
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
  CefRefPtr<CefV8Value> compiled;
  // Only the success of this call matters; its function is not kept, and |compiled| is filled by
  // the scoped call further down.
  bool ok = function_constructor && function_constructor->IsFunction() &&
            context->Call(function_constructor, nullptr,
                          {CefV8Value::CreateString(parameters),
                           CefV8Value::CreateString(uncompiled.body)},
                          nullptr, &exception, &stack_trace);
  CefRefPtr<CefV8Value> scoped;
  if (ok) {
    // For onclick with the body go() the inner part reads: return function onclick(event) { go()
    // }, with line breaks around the body. The innermost scope is the element, so a name is looked
    // up there first, then on the form, then on the document, then among the globals. The line
    // break after the body keeps a trailing line comment in it from hiding the closing braces.
    const std::u16string source =
        u"(function (velto_document, velto_form, velto_element) {"
        u" with (velto_document) with (velto_form) with (velto_element) {"
        u" return function " +
        name_ + u"(" + parameters + u") {\n" + uncompiled.body + u"\n}; } })";
    ok = context->Eval(source, scoped, exception) && scoped &&
         scoped->IsFunction();
  }
  if (ok) {
    // The form is the one around the element at this moment, not when the attribute was set; a
    // later move of the element does not change the compiled function's scope.
    Element* form = FormAround(*uncompiled.element);
    // An empty object stands in for a missing form, since a with statement throws on null.
    ok = context->Call(
        scoped, nullptr,
        {ToScript(static_cast<Node*>(&uncompiled.element->document())),
         form ? ToScript(static_cast<Node*>(form))
              : CefV8Value::CreateObject(nullptr),
         ToScript(static_cast<Node*>(uncompiled.element))},
        &compiled, &exception, &stack_trace);
  }
  // A target without a wrapper has nowhere to hold the function, so it counts as a failure too,
  // though with no exception to report.
  if (!ok || !compiled || !EnsureWrapper(*target_)) {
    context->Exit();
    // The handler reads as null from now on, until set again.
    if (exception) {
      ReportException(exception, stack_trace);
    }
    return nullptr;
  }
  HoldFunction(compiled);
  context->Exit();
  return compiled;
}

void EventHandlerListener::HoldFunction(const CefRefPtr<CefV8Value>& value) {
  // The old id is given back first, so the listener has at most one held value at a time.
  ReleaseValue();
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    held_id_ = engine->HoldValue(target_, value);
  }
}

void EventHandlerListener::ReleaseValue() {
  if (held_id_) {
    if (ScriptEngine* engine = ScriptEngine::Current()) {
      engine->ReleaseHeldValue(target_, held_id_);
    }
    held_id_ = 0;
  }
}

void EventHandlerListener::Activate() {
  // A listener already in the list keeps its turn: assigning a second function to onclick runs it
  // where the first one ran, ahead of listeners added later. An entry marked removed does not
  // count, so a handler cleared and then set again gets a new entry.
  for (const auto& entry : target_->event_listener_list()) {
    if (entry->callback.get() == this && !entry->removed) {
      return;
    }
  }
  EventListenerEntry entry;
  // Drops the leading on, so onclick listens for click.
  entry.type = name_.substr(2);
  entry.callback = this;
  target_->AddAnEventListener(std::move(entry));
}

void EventHandlerListener::Deactivate() {
  // Kept while it leaves the list: the map holds it too.
  const CefRefPtr<EventHandlerListener> hold(this);
  ReleaseValue();
  uncompiled_.reset();
  for (const auto& entry : target_->event_listener_list()) {
    if (entry->callback.get() == this && !entry->removed) {
      // A copy of the shared pointer, not a reference into the list: the entry must stay alive
      // while it is being removed from that list. The loop stops at once for the same reason, as
      // its iterators may no longer hold.
      const std::shared_ptr<EventListenerEntry> found = entry;
      target_->RemoveAnEventListener(*found);
      break;
    }
  }
}

void EventHandlerListener::ReportException(
    CefRefPtr<CefV8Exception> exception,
    CefRefPtr<CefV8StackTrace> stack_trace) {
  // Looked up again at this point because the handler may have run in between; without a document
  // context or host the exception is dropped.
  if (DocumentContext* still = DocumentContext::ForContext(*context_)) {
    if (still->host()) {
      still->host()->ReportException(exception, stack_trace);
    }
  }
}

void EventHandlerListener::Invoke(Event& event) {
  // The handler may clear or replace itself while it runs, and the code after the call still uses
  // this object.
  const CefRefPtr<EventHandlerListener> hold(this);
  if (!context_->IsValid()) {
    return;
  }
  DocumentContext* document_context = DocumentContext::ForContext(*context_);
  DocumentContext::Host* host =
      document_context ? document_context->host() : nullptr;
  // Tested before CurrentValue, so attribute text stays uncompiled while scripts may not run, and
  // can still be compiled for a later event.
  if (host && !host->CanRunScript()) {
    return;
  }
  // The context may go while the handler runs.
  CefRefPtr<ScriptContext> context = context_;
  if (!context->Enter()) {
    return;
  }
  // The context has to be entered by now, both for a possible compile and for the wrappers made
  // below.
  CefRefPtr<CefV8Value> function = CurrentValue();
  if (!function || !function->IsFunction()) {
    context->Exit();
    return;
  }
  CefRefPtr<CefV8Value> this_value = ToScript(event.current_target());
  CefV8ValueList arguments = {ToScript(&event)};
  // Only an ErrorEvent is spread over five arguments; a plain Event of type error sent to the
  // window arrives as the single event argument.
  if (IsWindowOnError(*target_, name_) &&
      event.interface() == EventInterface::kErrorEvent) {
    // onerror(event, source, lineno, colno, error): the message first.
    auto& error = static_cast<ErrorEvent&>(event);
    CefRefPtr<CefV8Value> event_value = arguments[0];
    arguments = {ToScript(error.message()), ToScript(error.filename()),
                 ToScriptNumber(error.lineno()), ToScriptNumber(error.colno()),
                 event_value->GetValue("error")};
  }
  context->Exit();
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
  if (!context->Call(function, this_value, arguments, &result, &exception,
                     &stack_trace)) {
    ReportException(exception, stack_trace);
    return;
  }
  // "The event handler processing algorithm": false cancels (true, for
  // window's onerror).
  if (result && result->IsBool()) {
    const bool cancel = IsWindowOnError(*target_, name_)
                            ? result->GetBoolValue()
                            : !result->GetBoolValue();
    if (cancel) {
      event.PreventDefault();
    }
  }
}

}  // namespace velto::renderer::dom
