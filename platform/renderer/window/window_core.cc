/*
 * Owns the parts of one document's window API and gives them a common way into page code. Install
 * enters the context and lets the parts put their properties on the global; from then on control
 * arrives through the functions the page calls, and goes back to the page through CallPageFunction
 * and RunPageCode. Page code can shut the core down in the middle of such a call, so what must
 * survive it is held in locals, and a weak pointer is tested before members are used again.
 * Shutdown cuts the connection by invalidating those pointers and clearing host_.
 */
#include "platform/renderer/window/window_core.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/common/thread_check.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_animation_frames.h"
#include "platform/renderer/window/window_console.h"
#include "platform/renderer/window/window_dialogs.h"
#include "platform/renderer/window/window_document.h"
#include "platform/renderer/window/window_navigation.h"
#include "platform/renderer/window/window_performance.h"
#include "platform/renderer/window/window_storage.h"
#include "platform/renderer/window/window_timers.h"
#include "platform/renderer/window/xml_http_request_binding.h"

namespace velto::renderer {

namespace {

// Enters |context| for the scope, as its own script would be.
class ScopedContext {
 public:
  // Members initialise in declaration order, so context_ is filled before Enter() is called on it;
  // swapping the two declarations would call through an empty reference.
  explicit ScopedContext(CefRefPtr<ScriptContext> context)
      : context_(std::move(context)), entered_(context_->Enter()) {}
  ~ScopedContext() {
    // Only an Enter() that succeeded is balanced, or the exit would leave a context that someone
    // else entered.
    if (entered_) {
      context_->Exit();
    }
  }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;

  bool entered() const { return entered_; }

 private:
  CefRefPtr<ScriptContext> context_;
  const bool entered_;
};

// A null reference counts as undefined, so a property that could not be read is treated like one
// the page did not set.
bool IsNothing(const CefRefPtr<CefV8Value>& value) {
  return !value || value->IsUndefined() || value->IsNull();
}

}  // namespace

// static
std::unique_ptr<WindowApi> WindowApi::Create(CefRefPtr<ScriptContext> context,
                                             PageHost* host) {
  return std::make_unique<WindowCore>(std::move(context), host);
}

// static
std::span<const ScriptInterface* const> WindowApi::Interfaces() {
  // Static, because the returned span only points at the array and has to stay valid after the
  // call.
  static const ScriptInterface* const kInterfaces[] = {&StorageInterface()};
  return kInterfaces;
}

// The order of the members in the header matters: document_ takes a raw pointer to navigation_,
// and animation_frames_ one to performance_, so the pointee is declared first. The parts get this
// while later members, weak_factory_ among them, do not exist yet, so their constructors must not
// call back into the core.
WindowCore::WindowCore(CefRefPtr<ScriptContext> context, PageHost* host)
    : context_(std::move(context)),
      host_(host),
      navigation_(std::make_unique<WindowNavigation>(this)),
      document_(std::make_unique<WindowDocument>(this, navigation_.get())),
      dialogs_(std::make_unique<WindowDialogs>(this)),
      console_(std::make_unique<WindowConsole>(this)),
      timers_(std::make_unique<WindowTimers>(this)),
      performance_(std::make_unique<WindowPerformance>(this)),
      animation_frames_(
          std::make_unique<WindowAnimationFrames>(this, performance_.get())),
      storage_(std::make_unique<WindowStorage>(this)) {}

// Runs while the parts still exist. It may follow an explicit Shutdown, so the Shutdown of each
// part called there has to bear a second call.
WindowCore::~WindowCore() {
  Shutdown();
}

void WindowCore::Install() {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  if (!context_ || !host_ || !context_->IsValid()) {
    return;
  }
  ScopedContext scope(context_);
  if (!scope.entered()) {
    return;
  }
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  if (!global) {
    return;
  }
  global->SetValue("window", global, V8_PROPERTY_ATTRIBUTE_NONE);
  global->SetValue("self", global, V8_PROPERTY_ATTRIBUTE_NONE);
  // A plain data property: the page assigns its handler straight to the global, and
  // RunBeforeUnload reads back whatever is there at that time.
  global->SetValue("onbeforeunload", CefV8Value::CreateNull(),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  // When either lookup fails object_to_string_ stays null, and ObjectToString answers nullopt.
  if (CefRefPtr<CefV8Value> object = global->GetValue("Object")) {
    if (CefRefPtr<CefV8Value> prototype = object->GetValue("prototype")) {
      object_to_string_ = prototype->GetValue("toString");
    }
  }
  // navigation_ makes the location object that the document's own location hands out, so it is in
  // place before document_ installs.
  navigation_->Install(global);
  document_->Install(global);
  dialogs_->Install(global);
  console_->Install(global);
  timers_->Install(global);
  performance_->Install(global);
  animation_frames_->Install(global);
  // The context is reference counted and can outlive the core, so the reporter holds a weak
  // pointer rather than this.
  context_->SetRejectionReporter(
      [core = GetWeakPtr()](CefRefPtr<CefV8Exception> exception) {
        if (WindowCore* window = core.get()) {
          window->ReportRejection(exception);
        }
      });
  SetFunction(global, "queueMicrotask",
              [this](CefRefPtr<CefV8Value>, const CefV8ValueList& arguments) {
                QueueMicrotask(arguments);
                return CefRefPtr<CefV8Value>();
              });
  storage_->Install();
  XmlHttpRequestBinding::Install(this, global);
}

// What the handler returns wins over event.returnValue: returning "a" after setting returnValue to
// "b" gives "a". A returned empty string still counts as a message, while an empty returnValue
// means none, because the event starts out with one. A handler that throws is reported by
// CallPageFunction and gives nullopt.
std::optional<std::u16string> WindowCore::RunBeforeUnload() {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  if (!host_ || !context_ || !context_->IsValid()) {
    return std::nullopt;
  }
  CefRefPtr<ScriptContext> context = context_;
  ScopedContext scope(context);
  if (!scope.entered()) {
    return std::nullopt;
  }
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  if (!global) {
    return std::nullopt;
  }
  // A getter of the page's that throws reads as no handler.
  CefRefPtr<CefV8Value> handler = global->GetValue("onbeforeunload");
  if (!handler || !handler->IsFunction()) {
    return std::nullopt;
  }
  CefRefPtr<CefV8Value> event = CefV8Value::CreateObject(nullptr);
  event->SetValue("type", CefV8Value::CreateString("beforeunload"),
                  V8_PROPERTY_ATTRIBUTE_NONE);
  event->SetValue("target", global, V8_PROPERTY_ATTRIBUTE_NONE);
  event->SetValue("returnValue", CefV8Value::CreateString(CefString()),
                  V8_PROPERTY_ATTRIBUTE_NONE);
  // The handler may end the document and with it this object. Once self is null no member may be
  // touched, and Stringify below is a member.
  WeakPtr<WindowCore> self = GetWeakPtr();
  CefRefPtr<CefV8Value> result;
  if (!CallPageFunction(handler, global, {event}, &result) || !self) {
    return std::nullopt;
  }
  if (!IsNothing(result)) {
    return Stringify(result);
  }
  CefRefPtr<CefV8Value> return_value = event->GetValue("returnValue");
  if (!IsNothing(return_value)) {
    // This can run a toString() of the page's, so nothing after it uses a member.
    std::u16string message = Stringify(return_value);
    if (!message.empty()) {
      return message;
    }
  }
  return std::nullopt;
}

// The weak pointers and host_ go first, so whatever a part sets off while it shuts down finds the
// document already gone. context_ is released last, after the parts have let go of their script
// objects.
void WindowCore::Shutdown() {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  // Every function, accessor and task of ours reads null from now on.
  weak_factory_.InvalidateWeakPtrs();
  host_ = nullptr;
  timers_->Shutdown();
  document_->Shutdown();
  animation_frames_->Shutdown();
  storage_->Shutdown();
  navigation_->Shutdown();
  console_->Shutdown();
  object_to_string_ = nullptr;
  context_ = nullptr;
}

// On an early false |result| is left as the caller passed it, so read it only after true.
bool WindowCore::CallPageFunction(CefRefPtr<CefV8Value> function,
                                  CefRefPtr<CefV8Value> receiver,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>* result) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  // With script off no handler or timer of the page runs, even one that
  // the client's own script set.
  if (!host_ || !context_ || !function || !host_->ScriptEnabled()) {
    return false;
  }
  // The page may end the document while it runs.
  CefRefPtr<ScriptContext> context = context_;
  // context and self are taken before the call, since Shutdown during it clears context_ and
  // perhaps destroys this object.
  WeakPtr<WindowCore> self = GetWeakPtr();
  // The scope lasts until the function returns, past the report below, so the error of this call
  // is reported while the scope is still open.
  ScriptEngine::ScriptScope script_scope(ScriptEngine::Current());
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
  if (context->Call(std::move(function), std::move(receiver), arguments, result,
                    &exception, &stack_trace)) {
    return true;
  }
  // self is tested before host_ is read through it. An error from a script that ended its own
  // document is dropped.
  if (self && self->host_ && exception) {
    self->host_->ReportException(exception, stack_trace);
  }
  return false;
}

void WindowCore::RunPageCode(const std::u16string& code) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  if (!host_ || !context_ || !host_->ScriptEnabled()) {
    return;
  }
  CefRefPtr<ScriptContext> context = context_;
  WeakPtr<WindowCore> self = GetWeakPtr();
  ScriptEngine::ScriptScope script_scope(ScriptEngine::Current());
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
  // The code runs under the document's URL, so its errors name the page as their source. host_ is
  // read before the page runs; afterwards it is reached only through self.
  if (!context->Execute(code, host_->GetDocumentUrl(), 1, &exception,
                        &stack_trace) &&
      exception && self && self->host_) {
    self->host_->ReportException(exception, stack_trace);
  }
}

// Falls back from the engine's String() to ObjectToString, and to an empty string when that fails
// too or when |value| is a null reference. Errors on the way are discarded, not reported. The
// conversion can run page code, so callers must look up host() again afterwards.
std::u16string WindowCore::Stringify(CefRefPtr<CefV8Value> value) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  ScriptEngine* engine = ScriptEngine::Current();
  CefString text;
  if (!value || !engine) {
    return std::u16string();
  }
  if (engine->ToString(value, &text, nullptr)) {
    return text.ToString16();
  }
  return ObjectToString(value).value_or(std::u16string());
}

std::optional<std::u16string> WindowCore::ObjectToString(
    CefRefPtr<CefV8Value> value) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  CefRefPtr<CefV8Value> described;
  // Calls the context directly rather than through CallPageFunction: a throw is swallowed instead
  // of reported, and the answer does not depend on ScriptEnabled(). After Shutdown both members
  // are null and the result is nullopt.
  if (object_to_string_ && context_ &&
      context_->Call(object_to_string_, value, {}, &described, nullptr,
                     nullptr) &&
      described && described->IsString()) {
    return described->GetStringValue().ToString16();
  }
  return std::nullopt;
}

void WindowCore::AddConsoleMessage(ConsoleLevel level,
                                   const std::u16string& message) {
  if (console_) {
    console_->Add(level, message);
  }
}

void WindowCore::QueueMicrotask(const CefV8ValueList& arguments) {
  CefRefPtr<CefV8Value> callback = Argument(arguments, 0);
  ScriptEngine* engine = ScriptEngine::Current();
  // Checked at once, so that the TypeError lands in the script that called; what the callback
  // itself throws later goes to the host through CallPageFunction.
  if (!callback->IsFunction()) {
    ThrowError(ScriptErrorType::kTypeError,
               u"Failed to execute 'queueMicrotask' on 'Window': The callback "
               u"provided as parameter 1 is not a function.");
    return;
  }
  if (!engine) {
    return;
  }
  // A document gone by its turn takes its microtasks with it.
  engine->EnqueueMicrotask([core = GetWeakPtr(), callback] {
    if (WindowCore* window = core.get()) {
      window->CallPageFunction(callback, nullptr, {}, nullptr);
    }
  });
}

void WindowCore::ReportRejection(const CefRefPtr<CefV8Exception>& exception) {
  if (!host_ || !exception) {
    return;
  }
  constexpr std::u16string_view kUncaught = u"Uncaught ";
  std::u16string message = exception->GetMessage().ToString16();
  // The prefix is cut so that it does not appear twice: "Uncaught Error: x" becomes "Uncaught (in
  // promise) Error: x". A message without it is kept whole.
  if (message.starts_with(kUncaught)) {
    message.erase(0, kUncaught.size());
  }
  // Sent straight to the host with the exception's own place, since WindowConsole::Add would use
  // the place of a calling script.
  host_->AddConsoleMessage(ConsoleLevel::kError,
                           u"Uncaught (in promise) " + message,
                           exception->GetScriptResourceName().ToString16(),
                           exception->GetLineNumber());
}

// The weak pointer given to WindowFunction is what lets bodies capture a raw this: once Shutdown
// has invalidated it, the body no longer runs. A body that itself runs page code still has to test
// host() again afterwards.
void WindowCore::SetFunction(CefRefPtr<CefV8Value> object,
                             const char* name,
                             WindowFunction::Body body) {
  object->SetValue(name,
                   WindowFunction::Create(GetWeakPtr(), name, std::move(body)),
                   V8_PROPERTY_ATTRIBUTE_NONE);
}

}  // namespace velto::renderer
