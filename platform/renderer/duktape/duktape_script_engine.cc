/*
 * Runs page script on one Duktape heap and turns its values into CefV8 values and back. Each
 * context has its own Duktape thread. A stack of scopes records which thread and context are
 * running, and from it come the thread for the next call and the context that owns a new object.
 * An object that C++ refers to stays alive through a numbered entry in the heap stash, which
 * Wrap() makes and Drop() deletes. Duktape work that may throw goes through RunProtected(), whose
 * single result is wrapped or dropped and then popped. Creating objects, converting values and
 * reading properties need an open scope with a live context, and otherwise fail quietly.
 */
#include "platform/renderer/duktape/duktape_script_engine.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "platform/common/named_threads.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/renderer/duktape/duktape_bindings.h"
#include "platform/renderer/duktape/duktape_context.h"
#include "platform/renderer/duktape/duktape_interfaces.h"
#include "platform/renderer/duktape/duktape_property_traps.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_stack_trace.h"
#include "platform/renderer/duktape/duktape_string.h"
#include "platform/renderer/duktape/duktape_value.h"
#include "platform/renderer/duktape/duktape_wrappers.h"

namespace velto::renderer {

namespace {

// The CefV8 API has no symbols: a symbol reaches C++ as String(symbol)
// would describe it. Duktape keeps one as a string whose first byte is not
// UTF-8: 0x80 before a global symbol's description, 0x81 before a local
// one's, which ends at 0xFF; hidden ones start with 0x82 or 0xFF.
std::u16string DescribeSymbol(const char* text, size_t length) {
  // For example, the bytes 0x81, "foo", 0xFF and a suffix give "Symbol(foo)". A global symbol has
  // no 0xFF, so find() returns npos and the whole rest is kept. The empty check is there because
  // substr(1) on an empty view throws.
  std::string_view symbol(text, length);
  std::string_view description = symbol.substr(symbol.empty() ? 0 : 1);
  description = description.substr(0, description.find('\xFF'));
  return u"Symbol(" + FromCesu8(description.data(), description.size()) + u")";
}

// After a context goes, before its garbage is collected.
constexpr std::chrono::milliseconds kCollectionDelay(100);
// The heap stash's object holding what C++ refers to.
constexpr char kRefsKey[] = "velto.refs";

// The engine that Live() answers with: the first one made, until it is destroyed. Delayed tasks
// look it up here instead of keeping a pointer.
DuktapeScriptEngine* g_live = nullptr;
// Incremented before use, so the first engine gets serial 1 and a later engine never looks like an
// earlier one to a task still waiting.
uint64_t g_next_serial = 0;

// An error outside every protected call, or Duktape out of memory, ends
// the renderer as any crash does: abort() raises SIGABRT, which the crash
// handler (os::InstallCrashHandler) reports and ends quietly, like V8's
// out-of-memory path. Returning is not an option: Duktape would abort on
// its own, and a C++ exception cannot leave C code compiled without them.
[[noreturn]] void OnFatal(void* /*udata*/, const char* message) {
  // Traced before the abort, since nothing after it runs; the message may be null.
  Trace(trace_events::RendererScriptFatalEvent("duktape",
                                               message ? message : ""));
  std::abort();
}

}  // namespace

// One heap for every context, a Duktape thread with a fresh global
// environment for each: values, functions and objects pass between a
// page's frames as they do between V8 contexts of one isolate, which
// separate heaps would forbid; one collector serves every document.
DuktapeScriptEngine::DuktapeScriptEngine()
    : serial_(++g_next_serial),
      bindings_(std::make_unique<DuktapeBindings>()),
      interfaces_(std::make_unique<DuktapeInterfaces>()),
      wrappers_(std::make_unique<DuktapeWrappers>(this)),
      property_traps_(std::make_unique<DuktapePropertyTraps>()) {
  // Null allocators select Duktape's defaults. The fatal handler must be given here, as it belongs
  // to the heap for its whole life.
  heap_ = duk_create_heap(nullptr, nullptr, nullptr, nullptr, &OnFatal);
  if (!heap_) {
    OnFatal(nullptr, "no heap");
  }
  // Creates the object that Hold() fills. The heap stash is shared by every thread of the heap and
  // is out of script's reach, so a ref taken on one context's thread can be dropped on another's.
  duk_push_heap_stash(heap_);
  duk_push_object(heap_);
  duk_put_prop_string(heap_, -2, kRefsKey);
  duk_pop(heap_);
  // One made while another runs (which Start() then refuses) must not take
  // the running one's place.
  if (!g_live) {
    g_live = this;
  }
}

DuktapeScriptEngine::~DuktapeScriptEngine() {
  // Contexts first, so that their handlers and browsers go while the
  // engine still answers; then the rest, then the heap.
  DropMicrotasks();
  // With no scopes left, thread() falls back to the heap's initial thread for whatever the
  // disposals below still call.
  scopes_.clear();
  // The map holds bare pointers. These references keep the contexts alive through the loop, and
  // walking a copy stays valid when ContextDisposed() erases entries from the map.
  std::vector<CefRefPtr<DuktapeContext>> contexts;
  for (auto& [id, context] : contexts_) {
    contexts.emplace_back(context);
  }
  for (auto& context : contexts) {
    context->Dispose();
  }
  contexts.clear();
  bindings_->ReleaseAll();
  wrappers_->ReleaseCollected();
  // Finalizers run as the heap goes; the contexts have made them inert.
  duk_destroy_heap(heap_);
  // From here on Drop() returns at once, so a value that outlives the engine's heap does not touch
  // freed memory.
  heap_ = nullptr;
  // A second round, for natives that finalizers handed over while the heap was being destroyed.
  bindings_->ReleaseAll();
  wrappers_->ReleaseCollected();
  if (g_live == this) {
    g_live = nullptr;
  }
}

// static
DuktapeScriptEngine* DuktapeScriptEngine::Live() {
  return g_live;
}

void DuktapeScriptEngine::CollectGarbageNow() {
  // Twice: objects whose finalizers ran are freed by the second pass.
  duk_gc(thread(), 0);
  duk_gc(thread(), 0);
  // With a scope open, C++ code further down the stack may still be using these natives, so this
  // call only collects and leaves their release to a later one.
  if (scopes_.empty()) {
    ReleaseCollected();
  }
}

void DuktapeScriptEngine::ReleaseCollected() {
  bindings_->ReleaseCollected();
  wrappers_->ReleaseCollected();
}

CefRefPtr<ScriptContext> DuktapeScriptEngine::CreateContext(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame) {
  // Ids come from a counter and are not reused, so an id kept in a value or a scope cannot come to
  // mean a newer context. PushScope() uses 0 for "no context".
  CefRefPtr<DuktapeContext> context = DuktapeContext::Create(
      this, ++next_context_id_, std::move(browser), std::move(frame));
  if (!context) {
    return nullptr;
  }
  // Registered before the interfaces are installed, so that lookups by id or by global already
  // find the context. The map takes no reference; the caller's returned pointer does, and
  // ContextDisposed() removes the entry.
  contexts_[context->id()] = context.get();
  if (!interfaces_->InstallOnGlobal(thread(), context.get())) {
    context->Dispose();
    return nullptr;
  }
  return context;
}

size_t DuktapeScriptEngine::HeldHandlerCount() {
  return bindings_->HeldHandlerCount();
}

void DuktapeScriptEngine::CollectGarbageSoon() {
  // Several contexts going within the delay share one collection.
  if (collection_pending_) {
    return;
  }
  std::shared_ptr<TaskLoop> loop = NamedThreadLoop(TID_RENDERER);
  if (!loop) {
    // The flag is still false here, so a later call can try again once the loop exists.
    return;
  }
  collection_pending_ = true;
  // The task captures the serial and not this, because the engine may be destroyed before it runs.
  const uint64_t serial = serial_;
  loop->PostDelayedTask(
      [serial] {
        DuktapeScriptEngine* engine = Live();
        if (!engine || engine->serial() != serial) {
          return;  // stopped, perhaps started again, meanwhile
        }
        // Cleared before collecting, so that a context disposed during the collection can schedule
        // another.
        engine->collection_pending_ = false;
        engine->CollectGarbageNow();
      },
      kCollectionDelay);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateUndefined() {
  return DuktapeValue::CreatePrimitive(this, DuktapeValue::Kind::kUndefined,
                                       false, 0, CefString(), true);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateNull() {
  return DuktapeValue::CreatePrimitive(this, DuktapeValue::Kind::kNull, false,
                                       0, CefString(), true);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateBool(bool value) {
  return DuktapeValue::CreatePrimitive(this, DuktapeValue::Kind::kBool, value,
                                       0, CefString(), true);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateInt(int32_t value) {
  // Duktape numbers are doubles, which hold every int32_t and uint32_t exactly, so both integer
  // kinds share the one path.
  return CreateDouble(value);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateUInt(uint32_t value) {
  return CreateDouble(value);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateDouble(double value) {
  return DuktapeValue::CreatePrimitive(this, DuktapeValue::Kind::kNumber, false,
                                       value, CefString(), true);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateString(
    const CefString& value) {
  return DuktapeValue::CreatePrimitive(this, DuktapeValue::Kind::kString, false,
                                       0, value, true);
}

DuktapeContext* DuktapeScriptEngine::InnermostContext(bool entered) {
  // Walks from the innermost scope outwards, skipping those without a context. With context 1
  // entered and context 2 above it not entered, the current context is 2 and the entered one is 1.
  // If the scope found names a disposed context, the answer is null and the search does not go on
  // outwards.
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    if (it->context_id != 0 && (it->entered || !entered)) {
      return FindContext(it->context_id);
    }
  }
  return nullptr;
}

// Picks the thread on which to make a value for the current context, and stores that context's id.
// When the context's own thread is busy below another one, the running thread stands in, while the
// value still carries the context's id. Null, with the id untouched, when no context is current.
duk_context* DuktapeScriptEngine::ThreadForNewObject(int* context_id) {
  DuktapeContext* context = InnermostContext(/*entered=*/false);
  if (!context) {
    return nullptr;
  }
  *context_id = context->id();
  duk_context* own = ThreadFor(context);
  return own ? own : thread();
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateObject(
    CefRefPtr<CefV8Accessor> accessor) {
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!ctx) {
    return nullptr;
  }
  // Either the new object or the error is now on top of the stack. Only an object is wrapped, and
  // the pop below removes the one value in both cases, after Wrap() has taken its own ref.
  const bool ok = RunProtected(ctx, 0, [&](duk_context* c) {
    if (accessor) {
      bindings_->PushAccessorObject(c, context_id, accessor);
    } else {
      duk_push_object(c);
    }
  });
  CefRefPtr<CefV8Value> result =
      ok ? Wrap(ctx, -1, context_id, /*user_created=*/true) : nullptr;
  duk_pop(ctx);
  return result;
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateArray(int length) {
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!ctx) {
    return nullptr;
  }
  const bool ok = RunProtected(ctx, 0, [length](duk_context* c) {
    duk_push_array(c);
    // Setting length makes an array of that size without storing elements: 5 gives length 5 and no
    // entries, and -3 gives an empty array.
    duk_push_int(c, length > 0 ? length : 0);
    duk_put_prop_string(c, -2, "length");
  });
  CefRefPtr<CefV8Value> result =
      ok ? Wrap(ctx, -1, context_id, /*user_created=*/true) : nullptr;
  duk_pop(ctx);
  return result;
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  if (name.empty() || !handler) {
    return nullptr;
  }
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!ctx) {
    return nullptr;
  }
  // Frees handlers whose functions were already collected, so that code creating many functions
  // does not pile them up until the next collection.
  bindings_->ReleaseCollected();
  // Converted out here because the string owns memory: a longjmp() out of the protected body would
  // skip its destructor.
  const std::string name_cesu8 = ToCesu8(name);
  const bool ok = RunProtected(ctx, 0, [&](duk_context* c) {
    bindings_->PushFunction(c, context_id, name, name_cesu8, handler);
  });
  CefRefPtr<CefV8Value> result =
      ok ? Wrap(ctx, -1, context_id, /*user_created=*/true) : nullptr;
  duk_pop(ctx);
  return result;
}

CefRefPtr<CefV8Context> DuktapeScriptEngine::GetCurrentContext() {
  return InnermostContext(/*entered=*/false);
}

CefRefPtr<CefV8Context> DuktapeScriptEngine::GetEnteredContext() {
  return InnermostContext(/*entered=*/true);
}

bool DuktapeScriptEngine::InContext() {
  return GetCurrentContext() != nullptr;
}

CefRefPtr<CefV8StackTrace> DuktapeScriptEngine::GetCurrentStackTrace(
    int frame_limit) {
  if (frame_limit <= 0 || scopes_.empty()) {
    return nullptr;
  }
  return DuktapeStackTrace::Current(thread(), frame_limit);
}

// The thread that is running now, or the heap's initial one when no scope is open. Calls that
// merely need some usable thread go through this.
duk_context* DuktapeScriptEngine::thread() {
  return scopes_.empty() ? heap_ : scopes_.back().thread;
}

// Returns the context's thread if Duktape may be called on it now, else null. With scopes on
// threads A then B, asking for B gives B, an idle C gives C, and A gives null, because A is
// waiting for B to return. If A is also on top, it is the running thread and is fine to use.
duk_context* DuktapeScriptEngine::ThreadFor(DuktapeContext* context) {
  duk_context* own = context->thread();
  if (scopes_.empty() || scopes_.back().thread == own) {
    return own;
  }
  // Duktape calls into a thread only while it is not already running.
  for (const ScopeEntry& scope : scopes_) {
    if (scope.thread == own) {
      return nullptr;
    }
  }
  return own;
}

// Copies primitives out of the heap and takes a ref for objects and buffers. The value at the
// index stays where it is, so the caller still pops it.
CefRefPtr<DuktapeValue> DuktapeScriptEngine::Wrap(duk_context* ctx,
                                                  duk_idx_t index,
                                                  int context_id,
                                                  bool user_created) {
  using Kind = DuktapeValue::Kind;
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NULL:
      return DuktapeValue::CreatePrimitive(this, Kind::kNull, false, 0,
                                           CefString(), user_created);
    case DUK_TYPE_BOOLEAN:
      return DuktapeValue::CreatePrimitive(this, Kind::kBool,
                                           duk_get_boolean(ctx, index), 0,
                                           CefString(), user_created);
    case DUK_TYPE_NUMBER:
      return DuktapeValue::CreatePrimitive(this, Kind::kNumber, false,
                                           duk_get_number(ctx, index),
                                           CefString(), user_created);
    // Duktape reports symbols as strings too, so they are told apart here, before their marker
    // bytes could be decoded as text.
    case DUK_TYPE_STRING: {
      duk_size_t length = 0;
      const char* text = duk_get_lstring(ctx, index, &length);
      return DuktapeValue::CreatePrimitive(
          this, Kind::kString, false, 0,
          CefString(duk_is_symbol(ctx, index) ? DescribeSymbol(text, length)
                                              : FromCesu8(text, length)),
          user_created);
    }
    case DUK_TYPE_OBJECT:
    case DUK_TYPE_BUFFER: {
      void* object = duk_get_heapptr(ctx, index);
      const uint32_t ref = object ? Hold(ctx, index) : 0;
      // Without a ref the collector could free the object under the C++ value, so no value is
      // made.
      if (!ref) {
        return nullptr;
      }
      return DuktapeValue::CreateObjectValue(
          this, object, ref, context_id, duk_is_array(ctx, index),
          duk_is_function(ctx, index), user_created);
    }
    // Undefined lands here, and so do types with no counterpart above, such as raw pointers and
    // lightweight functions.
    default:
      return DuktapeValue::CreatePrimitive(this, Kind::kUndefined, false, 0,
                                           CefString(), user_created);
  }
}

// Stores the value in the stash's refs object under a new number and returns that number, or 0 if
// Duktape threw, for instance when out of memory. Every nonzero result needs one Drop().
uint32_t DuktapeScriptEngine::Hold(duk_context* ctx, duk_idx_t index) {
  const uint32_t ref = ++next_ref_;
  duk_dup(ctx, index);
  const bool ok = RunProtected(ctx, 1, [ref](duk_context* c) {
    duk_push_heap_stash(c);
    duk_get_prop_string(c, -1, kRefsKey);
    // The copied value was on top; the stash and the refs object pushed since then put it at -3.
    duk_dup(c, -3);
    duk_put_prop_index(c, -2, ref);
    duk_push_true(c);
  });
  duk_pop(ctx);
  return ok ? ref : 0;
}

void DuktapeScriptEngine::Drop(uint32_t ref) {
  if (!heap_) {
    return;
  }
  duk_context* ctx = thread();
  // The outcome is ignored, but RunProtected() leaves one value either way, and the pop below
  // removes it.
  RunProtected(ctx, 0, [ref](duk_context* c) {
    duk_push_heap_stash(c);
    duk_get_prop_string(c, -1, kRefsKey);
    duk_del_prop_index(c, -1, ref);
  });
  duk_pop(ctx);
}

// A thread must not be collected while a scope is running on it. Its ref is then queued, and
// PopScope() drops it once the last scope has closed.
void DuktapeScriptEngine::DropThread(uint32_t ref, duk_context* thread) {
  for (const ScopeEntry& scope : scopes_) {
    if (scope.thread == thread) {
      pending_thread_drops_.push_back(ref);
      return;
    }
  }
  Drop(ref);
}

DuktapeContext* DuktapeScriptEngine::FindContext(int id) {
  auto it = contexts_.find(id);
  return it == contexts_.end() ? nullptr : it->second;
}

DuktapeContext* DuktapeScriptEngine::FindContextByGlobal(void* global) {
  for (const auto& [id, context] : contexts_) {
    if (context->global() == global) {
      return context;
    }
  }
  return nullptr;
}

// The id stops resolving first, so scopes still open on this context find null from now on. The
// context's bindings go next, and the garbage it leaves is collected after a delay.
void DuktapeScriptEngine::ContextDisposed(int id) {
  contexts_.erase(id);
  bindings_->ReleaseForContext(id);
  CollectGarbageSoon();
}

DuktapeScriptEngine::Scope::Scope(DuktapeScriptEngine* engine,
                                  DuktapeContext* context,
                                  duk_context* thread,
                                  bool entered)
    : engine_(engine) {
  // Scopes must nest strictly: the destructor pops whatever entry is on top, without checking that
  // it is its own.
  engine_->PushScope(context, thread, entered);
}

DuktapeScriptEngine::Scope::~Scope() {
  engine_->PopScope();
}

void DuktapeScriptEngine::PushScope(DuktapeContext* context,
                                    duk_context* thread,
                                    bool entered) {
  // Keeps the id and not the pointer, so a context disposed while its scope is open is looked up
  // as null instead of dangling.
  scopes_.push_back({context ? context->id() : 0, thread, entered});
}

void DuktapeScriptEngine::PopScope() {
  if (!scopes_.empty()) {
    scopes_.pop_back();
  }
  if (scopes_.empty() && !pending_thread_drops_.empty()) {
    std::vector<uint32_t> refs;
    // Taking the list over first means that an entry queued while Drop() runs goes into a fresh
    // list and does not disturb this loop.
    refs.swap(pending_thread_drops_);
    for (uint32_t ref : refs) {
      Drop(ref);
    }
  }
}

bool DuktapeScriptEngine::ToString(CefRefPtr<CefV8Value> value,
                                   CefString* text,
                                   CefRefPtr<CefV8Value>* thrown) {
  DuktapeValue* source = DuktapeValue::From(value);
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!source || !source->IsValid() || !ctx) {
    return false;
  }
  // Converting an object can run its own toString() or valueOf(), which may throw. The caller's
  // reference in value keeps source alive meanwhile.
  const bool converted = RunProtected(ctx, 0, [source](duk_context* c) {
    source->Push(c);
    duk_to_string(c, -1);
  });
  // On success the top holds the string, otherwise what script threw. The early return above sets
  // neither output, so false with thrown unset means that nothing was run.
  if (converted) {
    duk_size_t length = 0;
    const char* raw = duk_get_lstring(ctx, -1, &length);
    *text = raw ? FromCesu8(raw, length) : std::u16string();
  } else if (thrown) {
    *thrown = Wrap(ctx, -1, context_id);
  }
  duk_pop(ctx);
  return converted;
}

bool DuktapeScriptEngine::ToNumber(CefRefPtr<CefV8Value> value,
                                   double* number,
                                   CefRefPtr<CefV8Value>* thrown) {
  DuktapeValue* source = DuktapeValue::From(value);
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!source || !source->IsValid() || !ctx) {
    return false;
  }
  // Follows script's Number conversion: "12" gives 12, while "abc" gives NaN and still counts as
  // converted. Only a throw makes this false.
  const bool converted = RunProtected(ctx, 0, [source](duk_context* c) {
    source->Push(c);
    duk_to_number(c, -1);
  });
  if (converted) {
    *number = duk_get_number(ctx, -1);
  } else if (thrown) {
    *thrown = Wrap(ctx, -1, context_id);
  }
  duk_pop(ctx);
  return converted;
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::CreateError(ScriptErrorType type,
                                                       const CefString& message,
                                                       const CefString& name) {
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!ctx) {
    return nullptr;
  }
  const char* constructor = "Error";
  switch (type) {
    case ScriptErrorType::kError:
      break;
    case ScriptErrorType::kTypeError:
      constructor = "TypeError";
      break;
    case ScriptErrorType::kSyntaxError:
      constructor = "SyntaxError";
      break;
    case ScriptErrorType::kRangeError:
      constructor = "RangeError";
      break;
  }
  const std::string text = ToCesu8(message);
  const std::string error_name = ToCesu8(name);
  // Made as script's new TypeError() would be, so that it blames the
  // calling script's line.
  const bool ok = RunProtected(ctx, 0, [&](duk_context* c) {
    duk_get_global_string(c, constructor);
    duk_push_lstring(c, text.data(), text.size());
    duk_new(c, 1);
    // duk_new() has replaced the constructor and its argument with the error, so after the push it
    // sits at -2. A name given here becomes the error's own property and hides the inherited one:
    // a TypeError named "DataError" reads as that but is still an instance of TypeError.
    if (!error_name.empty()) {
      duk_push_lstring(c, error_name.data(), error_name.size());
      duk_put_prop_string(c, -2, "name");
    }
  });
  CefRefPtr<CefV8Value> result =
      ok ? Wrap(ctx, -1, context_id, /*user_created=*/true) : nullptr;
  duk_pop(ctx);
  return result;
}

bool DuktapeScriptEngine::SetHiddenValue(CefRefPtr<CefV8Value> object,
                                         const CefString& key,
                                         CefRefPtr<CefV8Value> value) {
  DuktapeValue* impl = DuktapeValue::From(object);
  return impl && impl->SetHiddenValue(key, value);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::GetHiddenValue(
    CefRefPtr<CefV8Value> object,
    const CefString& key) {
  DuktapeValue* impl = DuktapeValue::From(object);
  return impl ? impl->GetHiddenValue(key) : nullptr;
}

bool DuktapeScriptEngine::GetProperty(CefRefPtr<CefV8Value> object,
                                      const CefString& key,
                                      CefRefPtr<CefV8Value>* value,
                                      CefRefPtr<CefV8Value>* thrown) {
  DuktapeValue* source = DuktapeValue::From(object);
  int context_id = 0;
  duk_context* ctx = ThreadForNewObject(&context_id);
  if (!source || !source->IsObject() || !ctx) {
    return false;
  }
  const std::string name = ToCesu8(key);
  // The read can run a getter or a Proxy trap, hence the protection. A missing property is no
  // failure: it gives true and an undefined value.
  const bool ok = RunProtected(ctx, 0, [source, &name](duk_context* c) {
    source->Push(c);
    duk_get_prop_lstring(c, -1, name.data(), name.size());
  });
  if (ok) {
    *value = Wrap(ctx, -1, context_id);
  } else if (thrown) {
    *thrown = Wrap(ctx, -1, context_id);
  }
  duk_pop(ctx);
  return ok;
}

void DuktapeScriptEngine::ExposeInterfaces(
    std::span<const ScriptInterface* const> interfaces) {
  interfaces_->SetExposed(interfaces);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::Wrap(
    ScriptWrappable* object,
    const ScriptInterface& interface) {
  int context_id = 0;
  duk_context* ctx = object ? ThreadForNewObject(&context_id) : nullptr;
  // Looked up again by id because the wrapper is made for the context itself, not just on a
  // thread.
  DuktapeContext* context = ctx ? FindContext(context_id) : nullptr;
  if (!context) {
    return nullptr;
  }
  const bool ok = RunProtected(ctx, 0, [&](duk_context* c) {
    wrappers_->PushWrapper(c, context, object, interface);
  });
  CefRefPtr<CefV8Value> result = ok ? Wrap(ctx, -1, context_id) : nullptr;
  duk_pop(ctx);
  return result;
}

ScriptWrappable* DuktapeScriptEngine::Unwrap(const CefRefPtr<CefV8Value>& value,
                                             const ScriptInterface& interface) {
  DuktapeValue* impl = DuktapeValue::From(value);
  if (!impl || !impl->IsObject()) {
    return nullptr;
  }
  duk_context* ctx = thread();
  // A bare heap pointer does not keep its object alive; the ref held by the value does, which
  // makes this push valid.
  duk_push_heapptr(ctx, impl->object());
  ScriptWrappable* object = wrappers_->ObjectAt(ctx, -1, interface);
  duk_pop(ctx);
  return object;
}

void DuktapeScriptEngine::MoveToWrapperGroup(ScriptWrappable* object) {
  wrappers_->MoveToGroup(object);
}

uint32_t DuktapeScriptEngine::HoldValue(ScriptWrappable* owner,
                                        CefRefPtr<CefV8Value> value) {
  DuktapeValue* impl = DuktapeValue::From(value);
  DuktapeContext* context = InnermostContext(/*entered=*/false);
  // Returns 0 when there is nothing to hold or no current context to hold it for.
  if (!owner || !impl || !impl->IsValid() || !context) {
    return 0;
  }
  return wrappers_->HoldValue(context, owner, impl);
}

CefRefPtr<CefV8Value> DuktapeScriptEngine::GetHeldValue(ScriptWrappable* owner,
                                                        uint32_t id) {
  // Here and in the methods below a null owner is simply ignored, so callers need not check for
  // one.
  return owner ? wrappers_->GetHeldValue(owner, id) : nullptr;
}

void DuktapeScriptEngine::ReleaseHeldValue(ScriptWrappable* owner,
                                           uint32_t id) {
  if (owner) {
    wrappers_->ReleaseHeldValue(owner, id);
  }
}

void DuktapeScriptEngine::PinWrappers(ScriptWrappable* object) {
  if (object) {
    wrappers_->Pin(object);
  }
}

void DuktapeScriptEngine::UnpinWrappers(ScriptWrappable* object) {
  if (object) {
    wrappers_->Unpin(object);
  }
}

}  // namespace velto::renderer
