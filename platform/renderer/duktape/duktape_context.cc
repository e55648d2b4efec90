/*
 * Gives a script context its own Duktape thread and global object in the engine's heap, and runs
 * code there. Create() makes the thread and captures the built-in prototypes; Execute(), Eval()
 * and Call() go through RunInContext(), which picks a thread, runs the code protected and hands
 * the result or error to a callback before the stacks are popped. The thread and global are raw
 * pointers, kept valid by a held reference until Dispose(). A context object can outlive its
 * engine, so the live engine and its serial are compared with the recorded ones before the heap is
 * touched.
 */
#include "platform/renderer/duktape/duktape_context.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/renderer/duktape/duktape_bindings.h"
#include "platform/renderer/duktape/duktape_exception.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/duktape/duktape_stack_trace.h"
#include "platform/renderer/duktape/duktape_string.h"
#include "platform/renderer/duktape/duktape_value.h"
#include "platform/renderer/duktape/duktape_wrappers.h"

namespace velto::renderer {

namespace {

// Runs |body| protected in |context|, entered, then |done| with the
// thread it ran on, whose top holds the result or the error. A context
// already running further out (a handler of its own script calls into it
// through another context) cannot be resumed; a fresh thread over the
// same global object runs the code instead.
template <typename Body, typename Done>
bool RunInContext(DuktapeScriptEngine* engine,
                  DuktapeContext* context,
                  Body&& body,
                  Done&& done) {
  duk_context* outer = engine->thread();
  duk_context* thread = engine->ThreadFor(context);
  const bool helper = thread == nullptr;
  if (helper) {
    // The new thread's reference is its slot on the outer stack, so it lives until the last pop
    // below.
    if (!RunProtected(outer, 0, [](duk_context* c) { duk_push_thread(c); })) {
      duk_pop(outer);
      return false;
    }
    thread = duk_get_context(outer, -1);
    void* global = context->global();
    // duk_push_thread() shares the outer thread's global object, so the context's own is put in
    // its place. duk_set_global_object() pops it; the pushed true is what the pop after the call
    // removes.
    RunProtected(thread, 0, [global](duk_context* c) {
      duk_push_heapptr(c, global);
      duk_set_global_object(c);
      duk_push_true(c);
    });
    duk_pop(thread);
  } else {
    // Held for the run: a handler may dispose the context, which lets go of
    // its thread, and Duktape would free it under this very call.
    void* own = thread;
    if (!RunProtected(outer, 0,
                      [own](duk_context* c) { duk_push_heapptr(c, own); })) {
      duk_pop(outer);
      return false;
    }
  }
  bool ok = false;
  {
    // The scope covers |done| as well, so results are wrapped and errors read while the context is
    // still entered.
    DuktapeScriptEngine::Scope scope(engine, context, thread,
                                     /*entered=*/true);
    ok = RunProtected(thread, 0, body);
    done(thread, ok);
  }
  // The result goes first: the pop on the outer stack may drop the last reference to the thread,
  // which must not be touched after that.
  duk_pop(thread);
  duk_pop(outer);
  // Handler destructors may run code of their own, so this waits until both stacks are as they
  // were found.
  engine->ReleaseCollected();
  return ok;
}

}  // namespace

DuktapeContext::DuktapeContext(DuktapeScriptEngine* engine,
                               int id,
                               CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame)
    : engine_(engine),
      serial_(engine->serial()),
      id_(id),
      browser_(std::move(browser)),
      frame_(std::move(frame)) {}

DuktapeContext::~DuktapeContext() {
  Dispose();
}

// static
CefRefPtr<DuktapeContext> DuktapeContext::Create(DuktapeScriptEngine* engine,
                                                 int id,
                                                 CefRefPtr<CefBrowser> browser,
                                                 CefRefPtr<CefFrame> frame) {
  CefRefPtr<DuktapeContext> context(
      new DuktapeContext(engine, id, std::move(browser), std::move(frame)));
  duk_context* ctx = engine->thread();
  if (!RunProtected(ctx, 0,
                    [](duk_context* c) { duk_push_thread_new_globalenv(c); })) {
    duk_pop(ctx);
    // There is no thread to let go of, so the destructor's Dispose() has to return at once.
    context->disposed_ = true;
    return nullptr;
  }
  context->thread_ = duk_get_context(ctx, -1);
  // This hold takes over from the stack slot popped next, so it has to come before the pop. It
  // also keeps the global, whose pointer below holds no reference.
  context->thread_ref_ = engine->Hold(ctx, -1);
  duk_pop(ctx);
  duk_push_global_object(context->thread_);
  context->global_ = duk_get_heapptr(context->thread_, -1);
  duk_pop(context->thread_);
  if (!context->thread_ref_ || !context->CaptureBuiltins()) {
    context->Dispose();
    return nullptr;
  }
  return context;
}

// Fills builtins_ by reading the prototype property off four global constructors. False means a
// step threw, and Create() then gives the context up.
bool DuktapeContext::CaptureBuiltins() {
  // No script has run here yet, so the global's constructors are the
  // context's own built-ins, which its thread keeps until it goes.
  Builtins* builtins = &builtins_;
  const bool ok = RunProtected(thread_, 0, [builtins](duk_context* c) {
    const struct {
      const char* constructor;
      void** prototype;
    } kBuiltins[] = {
        {"Object", &builtins->object_prototype},
        {"Function", &builtins->function_prototype},
        {"Array", &builtins->array_prototype},
        {"Error", &builtins->error_prototype},
    };
    for (const auto& builtin : kBuiltins) {
      duk_get_global_string(c, builtin.constructor);
      duk_get_prop_string(c, -1, "prototype");
      *builtin.prototype = duk_get_heapptr(c, -1);
      duk_pop_2(c);
    }
    duk_push_true(c);
  });
  duk_pop(thread_);
  return ok;
}

// |done| gets the thread while the result or the error is still on its stack; it is not called
// when no thread could be set up.
template <typename Done>
bool DuktapeContext::Run(const CefString& code,
                         const CefString& script_url,
                         int start_line,
                         Done&& done) {
  // Duktape takes no line offset: blank lines in front put the code's
  // first line at |start_line|.
  std::string source(static_cast<size_t>(std::max(start_line, 1) - 1), '\n');
  // A |start_line| of 5 puts four newlines in front; 1, 0 and negative values put none.
  source += ToCesu8(code);
  const std::string name = ToCesu8(script_url);
  return RunInContext(
      engine_, this,
      [&source, &name](duk_context* c) {
        duk_push_lstring(c, source.data(), source.size());
        duk_push_lstring(c, name.data(), name.size());
        // Replaces source and file name with a function; flags of 0 compile global code, whose
        // last statement's value the call leaves. A syntax error throws here and reaches |done|
        // like a runtime error.
        duk_compile(c, 0);
        duk_call(c, 0);
      },
      done);
}

// Either output pointer may be null. They are written only when the run fails, so after a success
// they hold what the caller put there.
bool DuktapeContext::Execute(const CefString& code,
                             const CefString& script_url,
                             int start_line,
                             CefRefPtr<CefV8Exception>* exception,
                             CefRefPtr<CefV8StackTrace>* stack_trace) {
  if (!IsValid()) {
    return false;
  }
  ScriptEngine::ScriptScope script_scope(engine_);
  CefRefPtr<DuktapeContext> self(this);  // Script may drop the last ref.
  return Run(code, script_url, start_line, [&](duk_context* thread, bool ok) {
    if (ok) {
      return;
    }
    if (exception) {
      *exception =
          DuktapeException::Create(thread, code, script_url, start_line);
    }
    if (stack_trace) {
      *stack_trace = DuktapeStackTrace::FromError(thread);
    }
  });
}

bool DuktapeContext::Call(CefRefPtr<CefV8Value> function,
                          CefRefPtr<CefV8Value> receiver,
                          const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>* result,
                          CefRefPtr<CefV8Exception>* exception,
                          CefRefPtr<CefV8StackTrace>* stack_trace) {
  DuktapeValue* callee = DuktapeValue::From(function);
  DuktapeValue* self_value = DuktapeValue::From(receiver);
  // All values are checked before any script runs, so a bad one gives false with no output
  // written. A null |receiver| is allowed.
  if (!IsValid() || !callee || !callee->IsFunction() ||
      (receiver && (!self_value || !self_value->IsValid()))) {
    return false;
  }
  std::vector<DuktapeValue*> values;
  values.reserve(arguments.size());
  for (const auto& argument : arguments) {
    DuktapeValue* value = DuktapeValue::From(argument);
    if (!value || !value->IsValid()) {
      return false;
    }
    values.push_back(value);
  }
  ScriptEngine::ScriptScope script_scope(engine_);
  CefRefPtr<DuktapeContext> self(this);
  CefRefPtr<CefV8Value> keep_function = function;
  return RunInContext(
      engine_, this,
      [&](duk_context* c) {
        // duk_call_method() wants callee, receiver, then arguments. With two arguments these lie
        // at -4, -3, -2 and -1, and the count passed is 2.
        callee->Push(c);
        if (self_value) {
          self_value->Push(c);
        } else {
          // For a function made by DuktapeBindings, WrapThis() turns this into the global object.
          duk_push_undefined(c);
        }
        for (DuktapeValue* value : values) {
          value->Push(c);
        }
        duk_call_method(c, static_cast<duk_idx_t>(values.size()));
      },
      [&](duk_context* thread, bool ok) {
        if (ok) {
          if (result) {
            *result = engine_->Wrap(thread, -1, id_);
          }
          return;
        }
        if (exception) {
          *exception =
              DuktapeException::Create(thread, CefString(), CefString(), 0);
        }
        if (stack_trace) {
          *stack_trace = DuktapeStackTrace::FromError(thread);
        }
      });
}

bool DuktapeContext::SetGlobalAccessor(const CefString& name,
                                       CefRefPtr<CefV8Accessor> accessor) {
  if (!IsValid() || !accessor || name.empty()) {
    return false;
  }
  // Registered first, because the property's getter and setter carry the id. The entry is filed
  // under id_, by which ReleaseForContext() finds it.
  const uint32_t id =
      engine_->bindings().AddGlobalAccessor(id_, std::move(accessor));
  const std::string key = ToCesu8(name);
  // The global is reached by its pointer, so this needs neither the context's own thread nor
  // entering it.
  duk_context* ctx = engine_->thread();
  void* global = global_;
  const bool ok = RunProtected(ctx, 0, [&key, id, global](duk_context* c) {
    duk_push_heapptr(c, global);
    DuktapeBindings::DefineAccessorProperty(
        c, -1, key, id,
        DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE,
        /*read_only=*/false);
  });
  duk_pop(ctx);
  return ok;
}

void DuktapeContext::Dispose() {
  if (disposed_) {
    return;
  }
  // Set before the cleanup, so a call back into Dispose() returns at once and IsValid() is already
  // false.
  disposed_ = true;
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  // With the engine stopped or started anew, the thread belonged to an earlier heap, and the live
  // one has nothing of this context to release.
  if (engine == engine_ && engine->serial() == serial_) {
    // The wrappers first, while the global they reach is still held.
    engine->wrappers().DisposeContext(this);
    engine->DropThread(thread_ref_, thread_);
    engine->ContextDisposed(id_);
  }
  thread_ = nullptr;
  global_ = nullptr;
  interfaces_.clear();
  // Moved out first: their destructors may call back into this context.
  CefRefPtr<CefBrowser> browser = std::move(browser_);
  CefRefPtr<CefFrame> frame = std::move(frame_);
}

bool DuktapeContext::IsValid() {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  return !disposed_ && engine == engine_ && engine->serial() == serial_;
}

CefRefPtr<CefV8Value> DuktapeContext::GetGlobal() {
  if (!IsValid()) {
    return nullptr;
  }
  duk_context* ctx = engine_->thread();
  void* global = global_;
  const bool ok = RunProtected(
      ctx, 0, [global](duk_context* c) { duk_push_heapptr(c, global); });
  CefRefPtr<CefV8Value> result = ok ? engine_->Wrap(ctx, -1, id_) : nullptr;
  duk_pop(ctx);
  return result;
}

bool DuktapeContext::Enter() {
  if (!IsValid()) {
    return false;
  }
  // ThreadFor() gives null when the context is already running further out; the engine's current
  // thread stands in then.
  duk_context* thread = engine_->ThreadFor(this);
  engine_->PushScope(this, thread ? thread : engine_->thread(),
                     /*entered=*/true);
  ++enter_count_;
  return true;
}

bool DuktapeContext::Exit() {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  // Leaves out disposed_, so a context disposed while entered can still be left. After one
  // Enter(), the first Exit() gives true and a second gives false.
  if (enter_count_ == 0 || engine != engine_ || engine->serial() != serial_) {
    return false;
  }
  engine_->PopScope();
  --enter_count_;
  return true;
}

// Compares the objects themselves. A disposed context is not the same even as itself.
bool DuktapeContext::IsSame(CefRefPtr<CefV8Context> that) {
  return IsValid() && that.get() == this;
}

bool DuktapeContext::Eval(const CefString& code,
                          CefRefPtr<CefV8Value>& retval,
                          CefRefPtr<CefV8Exception>& exception) {
  // Cleared first, so no earlier value survives a refusal. A run then sets one of the two at most,
  // and neither when no thread could be set up.
  retval = nullptr;
  exception = nullptr;
  if (!IsValid() || code.empty()) {
    return false;
  }
  ScriptEngine::ScriptScope script_scope(engine_);
  CefRefPtr<DuktapeContext> self(this);
  return Run(code, CefString(), 1, [&](duk_context* thread, bool ok) {
    if (ok) {
      retval = engine_->Wrap(thread, -1, id_);
    } else {
      exception = DuktapeException::Create(thread, code, CefString(), 1);
    }
  });
}

}  // namespace velto::renderer
