/*
 * Runs script in V8 contexts and serves the native accessors placed on their globals. Create()
 * makes a V8 context and stores a plain pointer to its owner in an embedder slot; FromV8() follows
 * that pointer back, checking it against the Live() set, and this is how the static accessor
 * callbacks find their context. Execute(), Call() and Eval() share one pattern: check validity,
 * open a script scope, hold a reference to the context, run under a TryCatch, then release what
 * the collector freed. Dispose() cuts the links in both directions and may come at any time, even
 * from script that is still running here.
 */
#include "platform/renderer/v8/v8_context_impl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/renderer/v8/v8_exception_impl.h"
#include "platform/renderer/v8/v8_function_binding.h"
#include "platform/renderer/v8/v8_handler_result.h"
#include "platform/renderer/v8/v8_interface_templates.h"
#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_stack_trace_impl.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_value_impl.h"
#include "platform/renderer/v8/v8_wrappers.h"

namespace velto::renderer {

namespace {

// Index 0 is reserved by V8 for debuggers.
constexpr int kContextImplIndex = 1;

// Incremented before use, so ids start at 1. V8FunctionBinding::Create() files a function under
// its context only when the id is not 0.
int g_next_context_id = 0;

// What |try_catch| caught, for the caller's out-parameters (either null).
void DescribeError(v8::Local<v8::Context> context,
                   const v8::TryCatch& try_catch,
                   CefRefPtr<CefV8Exception>* exception,
                   CefRefPtr<CefV8StackTrace>* stack_trace) {
  if (!try_catch.HasCaught()) {
    return;  // Terminated rather than thrown.
  }
  v8::Local<v8::Message> message = try_catch.Message();
  if (exception) {
    *exception =
        V8ExceptionImpl::Create(context, message, try_catch.Exception());
  }
  // An empty message still yields a trace object, built from an empty handle.
  if (stack_trace) {
    *stack_trace = V8StackTraceImpl::Create(
        context->GetIsolate(), message.IsEmpty() ? v8::Local<v8::StackTrace>()
                                                 : message->GetStackTrace());
  }
}

// Runs |code| in |context|; |result| is the completion value on success.
bool RunScript(v8::Local<v8::Context> context,
               const CefString& code,
               const CefString& script_url,
               int line_offset,
               v8::Local<v8::Value>* result,
               CefRefPtr<CefV8Exception>* exception,
               CefRefPtr<CefV8StackTrace>* stack_trace) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::Context::Scope context_scope(context);
  // Stays in scope until DescribeError() has read it, and covers compiling as well as running, so
  // syntax errors are reported the same way as thrown ones.
  v8::TryCatch try_catch(isolate);
  v8::ScriptOrigin origin(isolate, ToV8String(isolate, script_url), line_offset,
                          0);
  v8::ScriptCompiler::Source source(ToV8String(isolate, code), origin);
  v8::Local<v8::Script> script;
  // Either step gives an empty handle when it throws or is terminated; a script that fails to
  // compile is never run.
  if (v8::ScriptCompiler::Compile(context, &source).ToLocal(&script) &&
      script->Run(context).ToLocal(result)) {
    return true;
  }
  DescribeError(context, try_catch, exception, stack_trace);
  return false;
}

}  // namespace

// Neither the embedder slot nor Live() holds a reference, so they do not keep the object alive;
// Dispose() has to clear both before it goes.
V8ContextImpl::V8ContextImpl(v8::Isolate* isolate,
                             v8::Local<v8::Context> context,
                             CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame)
    : isolate_(isolate),
      id_(++g_next_context_id),
      context_(isolate, context),
      browser_(std::move(browser)),
      frame_(std::move(frame)) {
  context->SetAlignedPointerInEmbedderData(kContextImplIndex, this);
  Live().insert(this);
}

// Does nothing more if Dispose() was already called. Otherwise the object leaves Live() here, so
// FromV8() cannot hand out a new reference to it while it is being destroyed.
V8ContextImpl::~V8ContextImpl() {
  Dispose();
}

// static
std::unordered_set<V8ContextImpl*>& V8ContextImpl::Live() {
  // Never destroyed, so a context released late in process exit can still erase itself.
  static auto* const live = new std::unordered_set<V8ContextImpl*>();
  return *live;
}

// static
CefRefPtr<V8ContextImpl> V8ContextImpl::Create(CefRefPtr<CefBrowser> browser,
                                               CefRefPtr<CefFrame> frame) {
  V8ScriptEngine* engine = V8ScriptEngine::Get();
  if (!engine) {
    return nullptr;
  }
  v8::Isolate* isolate = engine->isolate();
  v8::HandleScope handle_scope(isolate);
  v8::Local<v8::Context> context = v8::Context::New(isolate);
  if (context.IsEmpty()) {
    return nullptr;
  }
  // The constructor links the object to its V8 context, so FromV8() already finds it while the
  // global is being set up.
  CefRefPtr<V8ContextImpl> impl(new V8ContextImpl(
      isolate, context, std::move(browser), std::move(frame)));
  if (!engine->templates().InstallOnGlobal(context)) {
    impl->Dispose();
    return nullptr;
  }
  return impl;
}

// static
CefRefPtr<V8ContextImpl> V8ContextImpl::FromV8(v8::Local<v8::Context> context) {
  // V8 treats reading a slot that does not exist as a fatal error, and a context made elsewhere
  // may have fewer slots.
  if (context.IsEmpty() ||
      context->GetNumberOfEmbedderDataFields() <= kContextImplIndex) {
    return nullptr;
  }
  auto* impl = static_cast<V8ContextImpl*>(
      context->GetAlignedPointerFromEmbedderData(kContextImplIndex));
  // Only the address is compared, so the pointer is not followed until it is known to belong to a
  // context that has not been disposed.
  if (!impl || !Live().contains(impl)) {
    return nullptr;
  }
  return impl;
}

// static
void V8ContextImpl::DisposeAll() {
  V8ScriptEngine* engine = V8ScriptEngine::Get();
  if (engine) {
    v8::Isolate* isolate = engine->isolate();
    v8::HandleScope handle_scope(isolate);
    // Leave whatever Enter() left entered, innermost first.
    while (isolate->InContext()) {
      v8::Local<v8::Context> entered = isolate->GetEnteredOrMicrotaskContext();
      // Without this the loop could not make progress and would not end.
      if (entered.IsEmpty()) {
        break;
      }
      entered->Exit();
    }
  }
  // Dispose() erases from Live(), which would break a loop over the set itself. The references
  // also keep every context here alive if releasing one drops the last outside reference to
  // another.
  std::vector<CefRefPtr<V8ContextImpl>> contexts(Live().begin(), Live().end());
  for (auto& context : contexts) {
    // The loop above has already left the entered contexts, so a later Exit() must find nothing to
    // undo and return false.
    context->enter_count_ = 0;
    context->Dispose();
  }
}

// Checks only for disposal. IsValid() also covers an engine that has stopped, so callers ask it,
// or check the engine themselves, first.
v8::Local<v8::Context> V8ContextImpl::GetV8Context() {
  if (released_) {
    return {};
  }
  return context_.Get(isolate_);
}

bool V8ContextImpl::Execute(const CefString& code,
                            const CefString& script_url,
                            int start_line,
                            CefRefPtr<CefV8Exception>* exception,
                            CefRefPtr<CefV8StackTrace>* stack_trace) {
  if (!IsValid()) {
    return false;
  }
  // Outermost, so the checkpoint at its end comes after the script's scopes.
  ScriptEngine::ScriptScope script_scope(V8ScriptEngine::Get());
  CefRefPtr<V8ContextImpl> self(this);  // Script may drop the last reference.
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Value> result;
  // |start_line| is the 1-based line of the code's first line.
  const bool ok =
      RunScript(GetV8Context(), code, script_url, std::max(start_line, 1) - 1,
                &result, exception, stack_trace);
  // The script's context scope and TryCatch ended inside RunScript(), so handler destructors run
  // here cannot disturb the error already described.
  ReleaseCollected();
  return ok;
}

bool V8ContextImpl::Call(CefRefPtr<CefV8Value> function,
                         CefRefPtr<CefV8Value> receiver,
                         const CefV8ValueList& arguments,
                         CefRefPtr<CefV8Value>* result,
                         CefRefPtr<CefV8Exception>* exception,
                         CefRefPtr<CefV8StackTrace>* stack_trace) {
  // A context or function that is no longer valid gives false with the out-parameters untouched,
  // unlike a throw, which fills in the exception.
  V8ValueImpl* function_impl = V8ValueImpl::From(function);
  if (!IsValid() || !function_impl || !function_impl->IsValid()) {
    return false;
  }
  ScriptEngine::ScriptScope script_scope(V8ScriptEngine::Get());
  CefRefPtr<V8ContextImpl> self(this);  // Page code may drop the last one.
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Value> callee = function_impl->GetV8Value();
  if (!callee->IsFunction()) {
    return false;
  }
  // Gives undefined for a value with no V8 handle, so positions are kept: three arguments of which
  // the second has no handle are still passed as three, with undefined in the middle. A receiver
  // without a handle also becomes undefined, which a non-strict function sees as its global
  // object.
  auto handle_of = [this](const CefRefPtr<CefV8Value>& value) {
    V8ValueImpl* impl = V8ValueImpl::From(value);
    v8::Local<v8::Value> handle;
    if (impl) {
      handle = impl->GetV8Value();
    }
    return handle.IsEmpty() ? v8::Undefined(isolate_).As<v8::Value>() : handle;
  };
  std::vector<v8::Local<v8::Value>> argv;
  argv.reserve(arguments.size());
  for (const auto& argument : arguments) {
    argv.push_back(handle_of(argument));
  }
  v8::Local<v8::Context> context = GetV8Context();
  v8::Context::Scope context_scope(context);
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Value> value;
  const bool ok = callee.As<v8::Function>()
                      ->Call(context, handle_of(receiver),
                             static_cast<int>(argv.size()), argv.data())
                      .ToLocal(&value);
  if (ok) {
    // The caller may pass null when it does not need the return value.
    if (result) {
      *result = V8ValueImpl::Wrap(value, context);
    }
  } else {
    DescribeError(context, try_catch, exception, stack_trace);
  }
  ReleaseCollected();
  return ok;
}

bool V8ContextImpl::SetGlobalAccessor(const CefString& name,
                                      CefRefPtr<CefV8Accessor> accessor) {
  if (!IsValid() || !accessor) {
    return false;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  // The property carries the position its accessor is about to take: 0 for the first, 1 for the
  // second. Entries are never removed one by one, so a position stays right until Dispose()
  // empties the list. Setting a name again adds another entry.
  v8::Local<v8::Value> index =
      v8::Integer::New(isolate_, static_cast<int>(accessors_.size()));
  accessors_.push_back(std::move(accessor));
  return context->Global()
      ->SetAccessor(context, ToV8String(isolate_, name).As<v8::Name>(),
                    &V8ContextImpl::GetAccessor, &V8ContextImpl::SetAccessor,
                    index)
      .FromMaybe(false);
}

// static
void V8ContextImpl::GetAccessor(
    v8::Local<v8::Name> name,
    const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  v8::Local<v8::Context> v8_context = isolate->GetCurrentContext();
  CefRefPtr<V8ContextImpl> context = FromV8(v8_context);
  const auto index =
      static_cast<size_t>(info.Data().As<v8::Integer>()->Value());
  if (!context || index >= context->accessors_.size()) {
    return;  // The document has gone: undefined.
  }
  // Own reference: Get() may lead to Dispose(), which moves the list out and releases its
  // accessors.
  CefRefPtr<CefV8Accessor> accessor = context->accessors_[index];
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  ScriptEngine::HandlerCall call(ScriptEngine::Current(), false);
  const bool handled = accessor->Get(FromV8String(isolate, name),
                                     V8ValueImpl::Wrap(info.This(), v8_context),
                                     retval, exception);
  v8::Local<v8::Value> result =
      HandlerResultToScript(isolate, &call, handled, exception, retval);
  if (!result.IsEmpty()) {
    info.GetReturnValue().Set(result);
  }
}

// static
void V8ContextImpl::SetAccessor(v8::Local<v8::Name> name,
                                v8::Local<v8::Value> value,
                                const v8::PropertyCallbackInfo<void>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  v8::Local<v8::Context> v8_context = isolate->GetCurrentContext();
  CefRefPtr<V8ContextImpl> context = FromV8(v8_context);
  const auto index =
      static_cast<size_t>(info.Data().As<v8::Integer>()->Value());
  // After Dispose() the write is dropped without an error.
  if (!context || index >= context->accessors_.size()) {
    return;
  }
  CefRefPtr<CefV8Accessor> accessor = context->accessors_[index];
  CefString exception;
  ScriptEngine::HandlerCall call(ScriptEngine::Current(), false);
  // A setter's exception is thrown whatever it returns, as CEF does.
  accessor->Set(FromV8String(isolate, name),
                V8ValueImpl::Wrap(info.This(), v8_context),
                V8ValueImpl::Wrap(value, v8_context), exception);
  HandlerResultToScript(isolate, &call, /*handled=*/true, exception, nullptr);
}

// Safe to repeat or re-enter: the flag is set before anything else, so a nested call returns at
// once, and leaving Live() makes FromV8() answer null from then on.
void V8ContextImpl::Dispose() {
  if (released_) {
    return;
  }
  released_ = true;
  Live().erase(this);
  // Moved out first: their destructors may call back into this context.
  std::vector<CefRefPtr<CefV8Accessor>> accessors = std::move(accessors_);
  // V8 may be touched only while the engine still runs the isolate this context was made in.
  if (V8ScriptEngine::Get() && V8ScriptEngine::Get()->isolate() == isolate_) {
    v8::HandleScope handle_scope(isolate_);
    // The V8 context may outlive us (script still holds it); forget us.
    v8::Local<v8::Context> context = context_.Get(isolate_);
    context->SetAlignedPointerInEmbedderData(kContextImplIndex, nullptr);
    V8ScriptEngine::Get()->wrappers().DisposeContext(context, id_);
    context_.Reset();
    // Functions that script still holds find no binding after this, and calling them does nothing.
    V8FunctionBinding::ReleaseForContext(id_);
    isolate_->ContextDisposedNotification(/*dependant_context=*/false);
    V8ScriptEngine::Get()->CollectGarbageSoon();
  }
  // Moved out first: their destructors may call back into this context.
  CefRefPtr<CefBrowser> browser = std::move(browser_);
  // The locals go in reverse order, frame, browser, then accessors, when every member is already
  // cleared, so code run by their destructors sees a fully disposed context.
  CefRefPtr<CefFrame> frame = std::move(frame_);
}

// static
void V8ContextImpl::ReleaseCollected() {
  V8FunctionBinding::ReleaseCollected();
  // Looked up only now, because the handlers released above can run embedder code first.
  if (V8ScriptEngine* engine = V8ScriptEngine::Get()) {
    engine->wrappers().ReleaseCollected();
  }
}

bool V8ContextImpl::IsValid() {
  return !released_ && V8ScriptEngine::Get() &&
         V8ScriptEngine::Get()->isolate() == isolate_;
}

// Null after Dispose(), but still answered when the engine has stopped.
CefRefPtr<CefBrowser> V8ContextImpl::GetBrowser() {
  return browser_;
}

CefRefPtr<CefFrame> V8ContextImpl::GetFrame() {
  return frame_;
}

CefRefPtr<CefV8Value> V8ContextImpl::GetGlobal() {
  if (!IsValid()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  return V8ValueImpl::Wrap(context->Global(), context);
}

// Calls nest, and each success needs its own Exit().
bool V8ContextImpl::Enter() {
  if (!IsValid()) {
    return false;
  }
  v8::HandleScope handle_scope(isolate_);
  // The isolate keeps the entered context alive; no handle needs to stay.
  GetV8Context()->Enter();
  ++enter_count_;
  return true;
}

bool V8ContextImpl::Exit() {
  // IsValid() is not used, since a disposed context must still be left as often as it was entered:
  // after Enter(), Enter(), Dispose(), two calls succeed and a third returns false.
  if (enter_count_ == 0 || !V8ScriptEngine::Get() ||
      V8ScriptEngine::Get()->isolate() != isolate_) {
    return false;
  }
  v8::HandleScope handle_scope(isolate_);
  // After Dispose() our handle is gone, but the entered context is still
  // the isolate's innermost one.
  v8::Local<v8::Context> context =
      released_ ? isolate_->GetEnteredOrMicrotaskContext() : GetV8Context();
  context->Exit();
  --enter_count_;
  return true;
}

bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) {
  auto* other = dynamic_cast<V8ContextImpl*>(that.get());
  if (!other || !IsValid() || !other->IsValid()) {
    return false;
  }
  // Two objects over the same V8 context also count as the same.
  return other == this || context_ == other->context_;
}

bool V8ContextImpl::Eval(const CefString& code,
                         CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  // Cleared first, so false with a null exception means that the code was not run or was
  // terminated.
  retval = nullptr;
  exception = nullptr;
  // Empty code is refused here, whereas Execute() would run it.
  if (!IsValid() || code.empty()) {
    return false;
  }
  ScriptEngine::ScriptScope script_scope(V8ScriptEngine::Get());
  CefRefPtr<V8ContextImpl> self(this);
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = GetV8Context();
  v8::Local<v8::Value> result;
  const bool ok =
      RunScript(context, code, CefString(), 0, &result, &exception, nullptr);
  // The result's handle ends with handle_scope, so it is wrapped before returning.
  if (ok) {
    retval = V8ValueImpl::Wrap(result, context);
  }
  ReleaseCollected();
  return ok;
}

}  // namespace velto::renderer
