/*
 * Runs script on one V8 isolate that stays entered from the constructor to the destructor, so the
 * methods need a handle scope but no isolate scope. The constructor publishes the engine in
 * g_engine, through which static callbacks and delayed tasks find it or learn that it has gone.
 * Values come in as CEF references, are unpacked to V8 handles, used in the current context and
 * wrapped again on the way out. Rejected promises gather in rejections_ until RunMicrotasks() has
 * run the checkpoint and reports those left. Teardown order matters: whatever holds handles lets
 * go before the isolate is disposed.
 */
#include "platform/renderer/v8/v8_script_engine.h"

#include <libplatform/libplatform.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/common/named_threads.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/renderer/v8/v8_accessor_handler.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/v8/v8_exception_impl.h"
#include "platform/renderer/v8/v8_function_binding.h"
#include "platform/renderer/v8/v8_interface_templates.h"
#include "platform/renderer/v8/v8_stack_trace_impl.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_value_impl.h"
#include "platform/renderer/v8/v8_wrappers.h"

namespace velto::renderer {

namespace {

// Frames kept for errors that reach the embedder.
constexpr int kUncaughtStackFrames = 10;
// After a context goes, before its garbage is collected.
constexpr std::chrono::milliseconds kCollectionDelay(100);

// Set as the constructor's last step and cleared by the destructor before it leaves the isolate,
// so a null here tells static callbacks that there is no usable engine.
V8ScriptEngine* g_engine = nullptr;  // the live V8 engine
// V8 can be initialized once per process and the platform must outlive
// every isolate, so it lives until the process ends.
v8::Platform* g_platform = nullptr;

// A renderer out of memory crashes like any other: through the crash filter,
// which ends it silently. Left to V8, the heap limit prints a report on
// stderr and traps outside the filter.
[[noreturn]] void CrashOutOfMemory(const char* where) {
  // Traced before the abort, since nothing after abort() runs in this process.
  Trace(trace_events::RendererOutOfMemoryEvent(where));
  std::abort();
}

// At the heap limit after a full collection, before V8 gives up.
size_t OnNearHeapLimit(void* /*data*/,
                       size_t /*current_heap_limit*/,
                       size_t /*initial_heap_limit*/) {
  // V8 expects a new, larger limit as the result; none is returned because CrashOutOfMemory() does
  // not come back, which its noreturn attribute tells the compiler too.
  CrashOutOfMemory("heap limit");
}

// Every other way V8 runs out of memory (it has printed its report by then).
void OnOutOfMemory(const char* location, bool is_heap_oom) {
  // A heap failure is traced as "heap" whatever its location; otherwise the location V8 names is
  // used, and "process" stands in when that is null.
  CrashOutOfMemory(is_heap_oom ? "heap" : (location ? location : "process"));
}

// Primitives need only the isolate; no context has to be entered.
template <typename Make>
CefRefPtr<CefV8Value> CreatePrimitive(v8::Isolate* isolate, Make make) {
  // Make's local handle lives in this scope, so CreateUserValue() has to take what it needs before
  // the scope closes. The same holds in CreateInCurrentContext().
  v8::HandleScope handle_scope(isolate);
  return V8ValueImpl::CreateUserValue(isolate, make(isolate),
                                      v8::Local<v8::Context>());
}

// Objects belong to the current context; without one there are none.
template <typename Make>
CefRefPtr<CefV8Value> CreateInCurrentContext(v8::Isolate* isolate, Make make) {
  // Asked before anything else because GetCurrentContext() has no context to give when none is
  // entered.
  if (!isolate->InContext()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Make runs synchronously, which is why callers may capture their parameters by reference. It
  // signals failure with an empty handle, which becomes a null result below.
  v8::Local<v8::Value> value = make(context);
  if (value.IsEmpty()) {
    return nullptr;
  }
  return V8ValueImpl::CreateUserValue(isolate, value, context);
}

void InitializeV8Once() {
  // The flag stays set after ShutdownProcess(), so an engine made later would not get V8
  // initialized again. That is why no engine may follow the shutdown.
  static std::once_flag once;
  std::call_once(once, [] {
    // Ownership leaves the unique_ptr here, so that no static destructor ends the platform;
    // ShutdownProcess() deletes it.
    g_platform = v8::platform::NewDefaultPlatform().release();
    v8::V8::InitializePlatform(g_platform);
    v8::V8::Initialize();
  });
}

}  // namespace

V8ScriptEngine::V8ScriptEngine() {
  // A second engine leaves isolate_ null, which is what the destructor tests to know that there is
  // nothing to release, and leaves g_engine pointing at the first.
  if (g_engine) {
    return;  // Inert: the render thread has its isolate, and Start() drops us.
  }
  InitializeV8Once();
  // The isolate only borrows the allocator, so the engine owns it and deletes it after the isolate
  // has been disposed.
  allocator_ = v8::ArrayBuffer::Allocator::NewDefaultAllocator();
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator_;
  isolate_ = v8::Isolate::New(params);
  // Balanced by Exit() in the destructor. Until then the isolate is the thread's current one,
  // which V8 requires for handle scopes and object creation.
  isolate_->Enter();
  isolate_->SetCaptureStackTraceForUncaughtExceptions(true,
                                                      kUncaughtStackFrames);
  isolate_->AddNearHeapLimitCallback(&OnNearHeapLimit, nullptr);
  isolate_->SetOOMErrorHandler(&OnOutOfMemory);
  // Checkpoints are ours (ScriptScope), the same for both engines.
  isolate_->SetMicrotasksPolicy(v8::MicrotasksPolicy::kExplicit);
  // Takes a plain function without user data, so OnPromiseReject() has to find its engine through
  // Get().
  isolate_->SetPromiseRejectCallback(&OnPromiseReject);
  // Both hold handles of this isolate, so they are made after it and reset before its disposal.
  templates_ = std::make_unique<V8InterfaceTemplates>(isolate_);
  wrappers_ = std::make_unique<V8Wrappers>(isolate_);
  // Last, so that Get() hands out only an engine whose isolate, templates and wrappers exist.
  g_engine = this;
}

V8ScriptEngine::~V8ScriptEngine() {
  // True for the inert engine of the constructor's early return. Going on would clear g_engine
  // under the live one.
  if (!isolate_) {
    return;
  }
  // Everything holding V8 handles lets go while the isolate still exists.
  DropMicrotasks();
  // A v8::Global must be reset while its isolate exists; left to the member's own destructor,
  // these would be reset after Dispose().
  rejections_.clear();
  V8ContextImpl::DisposeAll();
  V8FunctionBinding::ReleaseAll();
  // The contexts have released every wrapper; what V8 collected before
  // goes now, and the templates' handles with it.
  wrappers_.reset();
  // After the contexts, bindings and wrappers, the value objects are invalidated too: embedder
  // code may still hold references to them, and their handles must not outlive the isolate.
  templates_.reset();
  V8ValueImpl::InvalidateAll();
  g_engine = nullptr;
  isolate_->Exit();
  // V8 requires that the isolate is no longer entered when it is disposed. Array buffers may be
  // freed through the allocator up to this point, so the allocator goes last.
  isolate_->Dispose();
  delete allocator_;
}

// The checkpoint comes first because its jobs may still attach handlers, which takes promises off
// rejections_ before they are reported. Objects V8 has collected are let go of last, after script
// and reports have run. The handle scope serves ReportRejections() as well, which opens none of
// its own.
void V8ScriptEngine::RunMicrotasks() {
  v8::HandleScope handle_scope(isolate_);
  isolate_->PerformMicrotaskCheckpoint();
  ReportRejections();
  V8FunctionBinding::ReleaseCollected();
  wrappers_->ReleaseCollected();
}

// Puts one entry in V8's own queue for each call, and that entry runs one microtask of the engine.
// Engine microtasks and promise jobs thus keep their common order: a promise job, an engine
// microtask and a second promise job queued in turn run in that turn at the next checkpoint.
void V8ScriptEngine::ScheduleMicrotask() {
  isolate_->EnqueueMicrotask(
      [](void* engine) {
        static_cast<V8ScriptEngine*>(engine)->RunNextMicrotask();
      },
      this);
}

// static
void V8ScriptEngine::OnPromiseReject(v8::PromiseRejectMessage message) {
  V8ScriptEngine* engine = Get();
  // Reached when a promise is rejected while no engine is published; there is no list to keep it
  // in.
  if (!engine) {
    return;
  }
  v8::Isolate* isolate = engine->isolate_;
  std::vector<Rejection>& rejections = engine->rejections_;
  switch (message.GetEvent()) {
    case v8::kPromiseRejectWithNoHandler:
      // The message's handles are local and end with the callback, so both are made global to last
      // until the checkpoint.
      rejections.push_back(
          {v8::Global<v8::Promise>(isolate, message.GetPromise()),
           v8::Global<v8::Value>(isolate, message.GetValue())});
      break;
    case v8::kPromiseHandlerAddedAfterReject:
      // Matches by identity. With const p = Promise.reject(1); p.catch(f), the first statement
      // adds an entry and the second removes it here, so nothing is reported. A handler added
      // after the report finds no entry, and the report stands.
      std::erase_if(rejections, [&](const Rejection& rejection) {
        return rejection.promise == message.GetPromise();
      });
      break;
    default:
      break;  // Resolving a settled promise: nothing for the page.
  }
}

void V8ScriptEngine::ReportRejections() {
  // Taken first: a report may lead to more.
  std::vector<Rejection> rejections = std::move(rejections_);
  // A moved-from vector has an unspecified content, so it is emptied explicitly before new
  // rejections are added to it.
  rejections_.clear();
  for (const Rejection& rejection : rejections) {
    v8::Local<v8::Context> context;
    // The report goes to the context the promise was made in, not the one current now. A promise
    // that no longer has such a context is skipped.
    if (!rejection.promise.Get(isolate_)->GetCreationContext().ToLocal(
            &context)) {
      continue;
    }
    CefRefPtr<V8ContextImpl> impl = V8ContextImpl::FromV8(context);
    if (!impl) {
      continue;  // Its document has gone.
    }
    // The checkpoint may run with no context entered, and both building the message and reporting
    // it may need one. The scope leaves the context again before the next rejection.
    v8::Context::Scope context_scope(context);
    v8::Local<v8::Value> reason = rejection.reason.Get(isolate_);
    impl->ReportRejection(V8ExceptionImpl::Create(
        context, v8::Exception::CreateMessage(isolate_, reason), reason));
  }
}

// static
void V8ScriptEngine::ShutdownProcess() {
  // Makes a second call, or one in a process that never started V8, do nothing.
  if (!g_platform) {
    return;
  }
  // V8 goes before its platform, which it may still use while it is being disposed; the platform
  // object is deleted only once V8 has let go of it.
  v8::V8::Dispose();
  v8::V8::DisposePlatform();
  // Joins the platform's worker threads.
  delete g_platform;
  g_platform = nullptr;
}

// static
V8ScriptEngine* V8ScriptEngine::Get() {
  return g_engine;
}

CefRefPtr<ScriptContext> V8ScriptEngine::CreateContext(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame) {
  // The temporary reference keeps the context alive until the returned one has taken its own;
  // get() is there to convert from the implementation's type to the interface's.
  return V8ContextImpl::Create(std::move(browser), std::move(frame)).get();
}

size_t V8ScriptEngine::HeldHandlerCount() {
  return V8FunctionBinding::HeldHandlerCount();
}

void V8ScriptEngine::CollectGarbageSoon() {
  // Calls made while a collection is pending join it: three contexts released within 100 ms cause
  // one collection, timed from the first.
  if (collection_pending_) {
    return;
  }
  std::shared_ptr<TaskLoop> loop = NamedThreadLoop(TID_RENDERER);
  // The flag is still false here, so a later call can try again once the thread has a loop.
  if (!loop) {
    return;
  }
  // One collection for however many contexts a navigation releases; it
  // waits until their document has been replaced.
  collection_pending_ = true;
  V8ScriptEngine* engine = this;
  loop->PostDelayedTask(
      [engine] {
        // Compares the pointer before anything reads through it, since the engine may have been
        // destroyed during the delay.
        if (g_engine != engine) {
          return;  // stopped, perhaps started again, meanwhile
        }
        // Cleared before collecting, so that a context released from here on can schedule a
        // collection of its own.
        engine->collection_pending_ = false;
        // Runs the tasks V8 has posted to this thread until none is ready; the call does not wait
        // for more.
        while (v8::platform::PumpMessageLoop(g_platform, engine->isolate_)) {
        }
        // Asks V8 for a full collection now. The wrappers it found dead are released right after,
        // rather than at the next checkpoint.
        engine->isolate_->LowMemoryNotification();
        engine->wrappers_->ReleaseCollected();
      },
      kCollectionDelay);
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateUndefined() {
  return CreatePrimitive(isolate_,
                         [](v8::Isolate* isolate) -> v8::Local<v8::Value> {
                           return v8::Undefined(isolate);
                         });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateNull() {
  return CreatePrimitive(isolate_,
                         [](v8::Isolate* isolate) -> v8::Local<v8::Value> {
                           return v8::Null(isolate);
                         });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateBool(bool value) {
  return CreatePrimitive(isolate_,
                         [value](v8::Isolate* isolate) -> v8::Local<v8::Value> {
                           return v8::Boolean::New(isolate, value);
                         });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateInt(int32_t value) {
  return CreatePrimitive(isolate_,
                         [value](v8::Isolate* isolate) -> v8::Local<v8::Value> {
                           return v8::Integer::New(isolate, value);
                         });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateUInt(uint32_t value) {
  return CreatePrimitive(isolate_,
                         [value](v8::Isolate* isolate) -> v8::Local<v8::Value> {
                           // Keeps values above the signed range positive: 4294967295 stays that
                           // number, where going through int32_t would make it -1.
                           return v8::Integer::NewFromUnsigned(isolate, value);
                         });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateDouble(double value) {
  return CreatePrimitive(isolate_,
                         [value](v8::Isolate* isolate) -> v8::Local<v8::Value> {
                           return v8::Number::New(isolate, value);
                         });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateString(const CefString& value) {
  return CreatePrimitive(
      isolate_, [&value](v8::Isolate* isolate) -> v8::Local<v8::Value> {
        return ToV8String(isolate, value);
      });
}

// The by-value parameter is the API's.
// NOLINTBEGIN(performance-unnecessary-value-param)
CefRefPtr<CefV8Value> V8ScriptEngine::CreateObject(
    CefRefPtr<CefV8Accessor> accessor) {
  // NOLINTEND(performance-unnecessary-value-param)
  v8::Isolate* isolate = isolate_;
  return CreateInCurrentContext(
      isolate,
      [isolate,
       &accessor](v8::Local<v8::Context> context) -> v8::Local<v8::Value> {
        v8::Local<v8::Object> object = v8::Object::New(isolate);
        if (accessor) {
          // Id 0 stands for a context that has no V8ContextImpl; the accessor is attached all the
          // same.
          CefRefPtr<V8ContextImpl> owner = V8ContextImpl::FromV8(context);
          if (!V8AccessorHandler::Attach(
                  context, owner ? owner->id() : 0, object,
                  new V8AccessorHandler(std::move(accessor)))) {
            // An object without the accessor it was asked for is not handed out: the empty handle
            // makes CreateObject() return null.
            return {};
          }
        }
        return object;
      });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateArray(int length) {
  v8::Isolate* isolate = isolate_;
  return CreateInCurrentContext(
      isolate,
      [isolate, length](v8::Local<v8::Context>) -> v8::Local<v8::Value> {
        // A negative length gives an empty array: -3 becomes 0.
        return v8::Array::New(isolate, length > 0 ? length : 0);
      });
}

CefRefPtr<CefV8Value> V8ScriptEngine::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  // Checked before the context, so a nameless function or one without a handler gives null
  // wherever it is called.
  if (name.empty() || !handler) {
    return nullptr;
  }
  return CreateInCurrentContext(
      isolate_,
      [&name,
       &handler](v8::Local<v8::Context> context) -> v8::Local<v8::Value> {
        CefRefPtr<V8ContextImpl> owner = V8ContextImpl::FromV8(context);
        v8::Local<v8::Function> function;
        if (!V8FunctionBinding::Create(context, owner ? owner->id() : 0, name,
                                       handler)
                 .ToLocal(&function)) {
          // Creation failed in V8; the empty handle turns into a null result.
          return {};
        }
        return function;
      });
}

CefRefPtr<CefV8Context> V8ScriptEngine::GetCurrentContext() {
  if (!isolate_->InContext()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  // The context of the function now running. It differs from GetEnteredContext() when script of
  // one frame calls a function that belongs to another.
  return V8ContextImpl::FromV8(isolate_->GetCurrentContext()).get();
}

CefRefPtr<CefV8Context> V8ScriptEngine::GetEnteredContext() {
  if (!isolate_->InContext()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  // The context last entered from native code, or that of the microtask being run, however many
  // functions of other contexts have been called since.
  return V8ContextImpl::FromV8(isolate_->GetEnteredOrMicrotaskContext()).get();
}

bool V8ScriptEngine::InContext() {
  return isolate_->InContext();
}

CefRefPtr<CefV8StackTrace> V8ScriptEngine::GetCurrentStackTrace(
    int frame_limit) {
  // A limit of zero or less asks for no frames, which callers see as null, the same as having no
  // context.
  if (frame_limit <= 0) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  if (!isolate_->InContext()) {
    return nullptr;
  }
  return V8StackTraceImpl::Create(
      isolate_, v8::StackTrace::CurrentStackTrace(isolate_, frame_limit));
}

// Converts as script's String() does, which may run the page's own toString(). On false, thrown is
// set only if the conversion threw; it stays as it was for a value without a handle, without a
// current context and on termination, so callers have to clear it beforehand to tell these apart.
bool V8ScriptEngine::ToString(CefRefPtr<CefV8Value> value,
                              CefString* text,
                              CefRefPtr<CefV8Value>* thrown) {
  V8ValueImpl* impl = V8ValueImpl::From(value);
  if (!impl || !isolate_->InContext()) {
    return false;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::Value> v8_value = impl->GetV8Value();
  if (v8_value.IsEmpty()) {
    return false;
  }
  // Keeps what the page's code throws from reaching the calling script; the exception goes to the
  // caller as a value instead.
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::String> string;
  // String(symbol) describes it where ToString would throw.
  const bool converted =
      v8_value->IsSymbol() ? v8_value->ToDetailString(context).ToLocal(&string)
                           : v8_value->ToString(context).ToLocal(&string);
  if (!converted) {
    if (try_catch.HasTerminated()) {
      // Termination is no exception script can catch, so it is passed on to keep unwinding and is
      // not given out as a thrown value.
      try_catch.ReThrow();
    } else if (thrown && try_catch.HasCaught()) {
      *thrown = V8ValueImpl::Wrap(try_catch.Exception(), context);
    }
    return false;
  }
  *text = FromV8String(isolate_, string);
  return true;
}

// Follows script's Number conversion: "12" gives 12, while "abc" gives NaN and still returns true.
// A symbol throws a TypeError, so unlike ToString() this has no case for one. Failure is told
// through thrown as there.
bool V8ScriptEngine::ToNumber(CefRefPtr<CefV8Value> value,
                              double* number,
                              CefRefPtr<CefV8Value>* thrown) {
  V8ValueImpl* impl = V8ValueImpl::From(value);
  if (!impl || !isolate_->InContext()) {
    return false;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::Value> v8_value = impl->GetV8Value();
  if (v8_value.IsEmpty()) {
    return false;
  }
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Number> result;
  if (!v8_value->ToNumber(context).ToLocal(&result)) {
    if (try_catch.HasTerminated()) {
      // As in ToString(), termination has to go on unwinding.
      try_catch.ReThrow();
    } else if (thrown && try_catch.HasCaught()) {
      *thrown = V8ValueImpl::Wrap(try_catch.Exception(), context);
    }
    return false;
  }
  *number = result->Value();
  return true;
}

// Creates the error without throwing it, in the current context, so that it is an instance of that
// context's Error types.
CefRefPtr<CefV8Value> V8ScriptEngine::CreateError(ScriptErrorType type,
                                                  const CefString& message,
                                                  const CefString& name) {
  v8::Isolate* isolate = isolate_;
  return CreateInCurrentContext(
      isolate, [&](v8::Local<v8::Context> context) -> v8::Local<v8::Value> {
        v8::Local<v8::String> text = ToV8String(isolate, message);
        v8::Local<v8::Value> error;
        switch (type) {
          case ScriptErrorType::kError:
            error = v8::Exception::Error(text);
            break;
          case ScriptErrorType::kTypeError:
            error = v8::Exception::TypeError(text);
            break;
          case ScriptErrorType::kSyntaxError:
            error = v8::Exception::SyntaxError(text);
            break;
          case ScriptErrorType::kRangeError:
            error = v8::Exception::RangeError(text);
            break;
        }
        // Sets the name on the error itself, over the one inherited from its prototype: message
        // "gone" with name "AbortError" reads "AbortError: gone" as a string. An empty name keeps
        // the type's own.
        if (!name.empty() && error->IsObject()) {
          // Page script can make this assignment fail or throw by altering Error.prototype. Either
          // is swallowed, and the error is returned with the name it has.
          v8::TryCatch try_catch(isolate);
          error.As<v8::Object>()
              ->Set(context, v8::String::NewFromUtf8Literal(isolate, "name"),
                    ToV8String(isolate, name))
              .FromMaybe(false);
        }
        return error;
      });
}

bool V8ScriptEngine::SetHiddenValue(CefRefPtr<CefV8Value> object,
                                    const CefString& key,
                                    CefRefPtr<CefV8Value> value) {
  V8ValueImpl* impl = V8ValueImpl::From(object);
  // A null impl short-circuits to false without touching the key or the value.
  return impl && impl->SetPrivate(key, value);
}

CefRefPtr<CefV8Value> V8ScriptEngine::GetHiddenValue(
    CefRefPtr<CefV8Value> object,
    const CefString& key) {
  V8ValueImpl* impl = V8ValueImpl::From(object);
  return impl ? impl->GetPrivate(key) : nullptr;
}

// Reads as script does, prototype chain and getters included, so page code may run. A missing
// property is a success whose value is undefined; false means that there was no object or context
// to read from, or that the read threw.
bool V8ScriptEngine::GetProperty(CefRefPtr<CefV8Value> object,
                                 const CefString& key,
                                 CefRefPtr<CefV8Value>* value,
                                 CefRefPtr<CefV8Value>* thrown) {
  V8ValueImpl* impl = V8ValueImpl::From(object);
  if (!impl || !isolate_->InContext()) {
    return false;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  v8::Local<v8::Value> handle = impl->GetV8Value();
  // Primitives are not converted to objects: asking the string "abc" for its length returns false.
  if (handle.IsEmpty() || !handle->IsObject()) {
    return false;
  }
  v8::TryCatch try_catch(isolate_);
  v8::Local<v8::Value> result;
  if (!handle.As<v8::Object>()
           ->Get(context, ToV8String(isolate_, key))
           .ToLocal(&result)) {
    // As in ToString(), termination goes on and anything else is given to the caller.
    if (try_catch.HasTerminated()) {
      try_catch.ReThrow();
    } else if (thrown && try_catch.HasCaught()) {
      *thrown = V8ValueImpl::Wrap(try_catch.Exception(), context);
    }
    return false;
  }
  *value = V8ValueImpl::Wrap(result, context);
  return true;
}

void V8ScriptEngine::ExposeInterfaces(
    std::span<const ScriptInterface* const> interfaces) {
  templates_->SetExposed(interfaces);
}

// Gives an object one wrapper per context, so wrapping it twice in the same context yields values
// that are === to each other, and properties script has set on the first are there on the second.
// Another context gets a wrapper of its own.
CefRefPtr<CefV8Value> V8ScriptEngine::Wrap(ScriptWrappable* object,
                                           const ScriptInterface& interface) {
  if (!object || !isolate_->InContext()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  CefRefPtr<V8ContextImpl> owner = V8ContextImpl::FromV8(context);
  // Wrappers are filed under the context's id, so a context without a V8ContextImpl gets none.
  if (!owner) {
    return nullptr;
  }
  v8::Local<v8::Object> wrapper = wrappers_->Find(owner->id(), object);
  if (wrapper.IsEmpty()) {
    // When instantiation fails nothing has been attached yet, and the next call starts afresh.
    if (!templates_->NewInstance(context, interface).ToLocal(&wrapper)) {
      return nullptr;
    }
    // Links the new wrapper to the object, so that the next Find() with this context id returns
    // it.
    wrappers_->Attach(context, owner->id(), object, interface, wrapper);
  }
  return V8ValueImpl::Wrap(wrapper, context);
}

// The way back from Wrap(). Needs no current context, because it only looks at the object itself
// and runs no script.
ScriptWrappable* V8ScriptEngine::Unwrap(const CefRefPtr<CefV8Value>& value,
                                        const ScriptInterface& interface) {
  V8ValueImpl* impl = V8ValueImpl::From(value);
  if (!impl || !impl->IsObject()) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Value> handle = impl->GetV8Value();
  v8::Local<v8::FunctionTemplate> templ = templates_->Find(interface);
  // Proves that the object was made from this interface's template, or one inheriting from it,
  // before ObjectOf() reads the native pointer. A plain object passed by script fails here and
  // gives null.
  if (handle.IsEmpty() || templ.IsEmpty() || !templ->HasInstance(handle)) {
    return nullptr;
  }
  return V8Wrappers::ObjectOf(handle.As<v8::Object>());
}

void V8ScriptEngine::MoveToWrapperGroup(ScriptWrappable* object) {
  wrappers_->MoveToGroup(object);
}

// Files a script value under its owner and the current context, and returns the id that
// GetHeldValue() and ReleaseHeldValue() take together with the same owner. Returns 0 when nothing
// was held for want of an owner, a usable value or a context.
uint32_t V8ScriptEngine::HoldValue(ScriptWrappable* owner,
                                   CefRefPtr<CefV8Value> value) {
  V8ValueImpl* impl = V8ValueImpl::From(value);
  if (!owner || !impl || !isolate_->InContext()) {
    return 0;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  CefRefPtr<V8ContextImpl> current = V8ContextImpl::FromV8(context);
  v8::Local<v8::Value> handle = impl->GetV8Value();
  if (!current || handle.IsEmpty()) {
    return 0;
  }
  return wrappers_->HoldValue(context, current->id(), owner, handle);
}

CefRefPtr<CefV8Value> V8ScriptEngine::GetHeldValue(ScriptWrappable* owner,
                                                   uint32_t id) {
  if (!owner) {
    return nullptr;
  }
  v8::HandleScope handle_scope(isolate_);
  v8::Local<v8::Context> context;
  // Also fills in the context that belongs to the value. The result is wrapped in that one, so
  // this works with no context entered, as when a native event is about to call back into script.
  v8::Local<v8::Value> value = wrappers_->GetHeldValue(owner, id, &context);
  return value.IsEmpty() ? nullptr : V8ValueImpl::Wrap(value, context);
}

void V8ScriptEngine::ReleaseHeldValue(ScriptWrappable* owner, uint32_t id) {
  if (owner) {
    v8::HandleScope handle_scope(isolate_);
    wrappers_->ReleaseHeldValue(owner, id);
  }
}

void V8ScriptEngine::PinWrappers(ScriptWrappable* object) {
  if (object) {
    wrappers_->Pin(object);
  }
}

void V8ScriptEngine::UnpinWrappers(ScriptWrappable* object) {
  if (object) {
    wrappers_->Unpin(object);
  }
}

}  // namespace velto::renderer
