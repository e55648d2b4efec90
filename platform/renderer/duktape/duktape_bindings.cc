/*
 * Lets script call C++ handlers and accessors through a registry keyed by number. Binding stores
 * the callback in a map under a fresh id and hides that id on the Duktape function or object; a
 * call or property access reads it back, finds the callback, wraps the receiver and arguments and
 * hands the outcome to script. Release has two stages: a finalizer moves the callback to a waiting
 * list, and ReleaseCollected() destroys it later. Once a context's entries are released, its
 * functions still exist in script but do nothing.
 */
#include "platform/renderer/duktape/duktape_bindings.h"

#include <utility>

#include "platform/renderer/duktape/duktape_context.h"
#include "platform/renderer/duktape/duktape_handler_result.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/duktape/duktape_string.h"
#include "platform/renderer/duktape/duktape_value.h"

namespace velto::renderer {

namespace {

constexpr char kFunctionKey[] = DUK_HIDDEN_SYMBOL("velto.function");
constexpr char kAccessorKey[] = DUK_HIDDEN_SYMBOL("velto.accessor");
constexpr char kNameKey[] = DUK_HIDDEN_SYMBOL("velto.name");

// The object's own id only: Duktape looks hidden keys and finalizers up the
// prototype chain, so an object made from a bound one (an instance of a
// prototype made with an accessor) would otherwise pass for it, and its
// finalizer would release the prototype's accessor.
uint32_t HiddenId(duk_context* ctx, duk_idx_t index, const char* key) {
  // duk_get_prop_desc() throws for anything but an object, so plain values give 0, the id that
  // means unbound.
  if (!duk_is_object(ctx, index)) {
    return 0;
  }
  // The push below would shift a relative index: -1 would then mean the key, not the object.
  index = duk_normalize_index(ctx, index);
  duk_push_string(ctx, key);
  // Pops the key and pushes the descriptor of the object's own property, or undefined when it has
  // none, which leaves the id at 0.
  duk_get_prop_desc(ctx, index, 0);
  uint32_t id = 0;
  if (duk_is_object(ctx, -1)) {
    duk_get_prop_string(ctx, -1, "value");
    id = duk_is_number(ctx, -1) ? duk_get_uint(ctx, -1) : 0;
    duk_pop(ctx);
  }
  duk_pop(ctx);
  return id;
}

// Leaves one new function on the stack. The same native getter or setter serves each property, so
// the function itself carries the accessor's id and the property's name for CallAccessor() to read
// back.
void PushAccessorFunction(duk_context* ctx,
                          duk_c_function function,
                          duk_idx_t arguments,
                          const std::string& name,
                          uint32_t id) {
  duk_push_c_function(ctx, function, arguments);
  duk_push_uint(ctx, id);
  duk_put_prop_string(ctx, -2, kAccessorKey);
  duk_push_lstring(ctx, name.data(), name.size());
  duk_put_prop_string(ctx, -2, kNameKey);
}

// The receiver a handler sees: a plain call's is the global, as in V8.
CefRefPtr<CefV8Value> WrapThis(DuktapeScriptEngine* engine,
                               duk_context* ctx,
                               int context_id) {
  duk_push_this(ctx);
  if (duk_is_undefined(ctx, -1) || duk_is_null(ctx, -1)) {
    duk_pop(ctx);
    duk_push_global_object(ctx);
  }
  CefRefPtr<CefV8Value> result = engine->Wrap(ctx, -1, context_id);
  duk_pop(ctx);
  return result;
}

}  // namespace

DuktapeBindings::~DuktapeBindings() {
  ReleaseAll();
}

void DuktapeBindings::PushFunction(duk_context* ctx,
                                   int context_id,
                                   const CefString& name,
                                   const std::string& name_cesu8,
                                   const CefRefPtr<CefV8Handler>& handler) {
  // Counting up before use makes 1 the first id, so 0 can mean unbound. Accessors draw from the
  // same counter.
  const uint32_t id = ++next_id_;
  functions_.emplace(id, Function{context_id, name, handler});
  // With DUK_VARARGS the stack holds exactly the arguments passed, so CallHandler() can take its
  // height as their count: f(1, 2) gives 2, f() gives 0.
  duk_push_c_function(ctx, &DuktapeBindings::CallFunction, DUK_VARARGS);
  duk_push_uint(ctx, id);
  duk_put_prop_string(ctx, -2, kFunctionKey);
  duk_push_string(ctx, "name");
  duk_push_lstring(ctx, name_cesu8.data(), name_cesu8.size());
  // The stack is now function, key, value, so -3 is the function. DUK_DEFPROP_FORCE lets the
  // definition through even where an existing property could not be changed.
  duk_def_prop(ctx, -3,
               DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE |
                   DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                   DUK_DEFPROP_FORCE);
  // Duktape gives native functions no prototype; script's new and
  // instanceof want one, as V8's have.
  duk_push_string(ctx, "prototype");
  // The function and this object will refer to each other. Reference counting alone does not free
  // such a cycle, so the finalizer set below may have to wait for Duktape's mark-and-sweep.
  duk_push_object(ctx);
  duk_push_string(ctx, "constructor");
  // From the top down lie "constructor", the prototype object, "prototype" and the function, hence
  // -4.
  duk_dup(ctx, -4);
  duk_def_prop(ctx, -3,
               DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE |
                   DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  duk_def_prop(ctx, -3,
               DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE |
                   DUK_DEFPROP_CLEAR_ENUMERABLE |
                   DUK_DEFPROP_CLEAR_CONFIGURABLE);
  duk_push_c_function(ctx, &DuktapeBindings::FinalizeFunction, 2);
  duk_set_finalizer(ctx, -2);
}

void DuktapeBindings::PushAccessorObject(
    duk_context* ctx,
    int context_id,
    const CefRefPtr<CefV8Accessor>& accessor) {
  const uint32_t id = ++next_id_;
  accessors_.emplace(id, Accessor{context_id, accessor});
  duk_push_object(ctx);
  duk_push_uint(ctx, id);
  duk_put_prop_string(ctx, -2, kAccessorKey);
  // Collecting the object drops the accessor's entry. A getter that script took off the object
  // carries only the id, and gives undefined from then on.
  duk_push_c_function(ctx, &DuktapeBindings::FinalizeAccessorObject, 2);
  duk_set_finalizer(ctx, -2);
}

// static
void DuktapeBindings::DefineAccessorProperty(duk_context* ctx,
                                             duk_idx_t object_index,
                                             const std::string& name,
                                             uint32_t id,
                                             duk_uint_t flags,
                                             bool read_only) {
  object_index = duk_normalize_index(ctx, object_index);
  duk_push_lstring(ctx, name.data(), name.size());
  PushAccessorFunction(ctx, &DuktapeBindings::GetProperty, 0, name, id);
  // duk_def_prop() wants key, getter and setter pushed in this order, with a flag for each
  // function present; a read-only property has the getter alone.
  duk_uint_t have = DUK_DEFPROP_HAVE_GETTER;
  if (!read_only) {
    PushAccessorFunction(ctx, &DuktapeBindings::SetProperty, 1, name, id);
    have |= DUK_DEFPROP_HAVE_SETTER;
  }
  duk_def_prop(ctx, object_index, have | flags);
}

uint32_t DuktapeBindings::AddGlobalAccessor(int context_id,
                                            CefRefPtr<CefV8Accessor> accessor) {
  // Unlike in PushAccessorObject(), no finalizer is tied to this id, so the entry stays until
  // ReleaseForContext() or ReleaseAll() takes it out.
  const uint32_t id = ++next_id_;
  accessors_.emplace(id, Accessor{context_id, std::move(accessor)});
  return id;
}

// static
uint32_t DuktapeBindings::AccessorIdOf(duk_context* ctx, duk_idx_t index) {
  return HiddenId(ctx, index, kAccessorKey);
}

// static
uint32_t DuktapeBindings::FunctionIdOf(duk_context* ctx, duk_idx_t index) {
  return HiddenId(ctx, index, kFunctionKey);
}

CefRefPtr<CefV8Handler> DuktapeBindings::HandlerOf(uint32_t id) const {
  auto it = functions_.find(id);
  return it == functions_.end() ? nullptr : it->second.handler;
}

void DuktapeBindings::ReleaseForContext(int context_id) {
  // Matching entries move here and outlive the loops, since destroying a handler inside them could
  // change the maps under their iterators.
  std::vector<Function> functions;
  std::vector<Accessor> accessors;
  for (auto it = functions_.begin(); it != functions_.end();) {
    if (it->second.context_id == context_id) {
      functions.push_back(std::move(it->second));
      it = functions_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = accessors_.begin(); it != accessors_.end();) {
    if (it->second.context_id == context_id) {
      accessors.push_back(std::move(it->second));
      it = accessors_.erase(it);
    } else {
      ++it;
    }
  }
  ReleaseCollected();
  // The handlers go last, when the registry is consistent again: their
  // destructors may come back into it.
}

void DuktapeBindings::ReleaseCollected() {
  // A destructor run here may lead to more finalizers, which fill the lists again; the loop goes
  // on until both stay empty.
  while (!collected_handlers_.empty() || !collected_accessors_.empty()) {
    std::vector<CefRefPtr<CefV8Handler>> handlers;
    std::vector<CefRefPtr<CefV8Accessor>> accessors;
    // Swapping empties the members first, so whatever is collected while the locals are destroyed,
    // at the end of this round, goes into fresh lists for the next one.
    handlers.swap(collected_handlers_);
    accessors.swap(collected_accessors_);
  }
}

void DuktapeBindings::ReleaseAll() {
  // A handler's destructor could bind anew; repeat until none stay.
  while (!functions_.empty() || !accessors_.empty() ||
         !collected_handlers_.empty() || !collected_accessors_.empty()) {
    std::unordered_map<uint32_t, Function> functions;
    std::unordered_map<uint32_t, Accessor> accessors;
    functions.swap(functions_);
    accessors.swap(accessors_);
    ReleaseCollected();
  }
}

void DuktapeBindings::FunctionCollected(uint32_t id) {
  auto it = functions_.find(id);
  // The id is missing when its context was released before the function was collected, or is 0
  // when an unbound object inherited the finalizer. Both are ignored.
  if (it == functions_.end()) {
    return;
  }
  // Moving the reference out before the erase keeps the handler's destructor from running inside
  // Duktape's garbage collection.
  collected_handlers_.push_back(std::move(it->second.handler));
  functions_.erase(it);
}

void DuktapeBindings::AccessorObjectCollected(uint32_t id) {
  auto it = accessors_.find(id);
  if (it == accessors_.end()) {
    return;
  }
  collected_accessors_.push_back(std::move(it->second.accessor));
  accessors_.erase(it);
}

// static
duk_ret_t DuktapeBindings::CallFunction(duk_context* ctx) {
  const duk_ret_t result = CallHandler(ctx);
  // The negative result only marks a failure; duk_throw() takes the error itself from the stack's
  // top. Otherwise 0 gives script undefined and 1 gives it the top value.
  if (result < 0) {
    return duk_throw(ctx);
  }
  return result;
}

// static
duk_ret_t DuktapeBindings::GetProperty(duk_context* ctx) {
  const duk_ret_t result = CallAccessor(ctx, /*set=*/false);
  if (result < 0) {
    return duk_throw(ctx);
  }
  return result;
}

// static
duk_ret_t DuktapeBindings::SetProperty(duk_context* ctx) {
  const duk_ret_t result = CallAccessor(ctx, /*set=*/true);
  if (result < 0) {
    return duk_throw(ctx);
  }
  return result;
}

// static
duk_ret_t DuktapeBindings::FinalizeFunction(duk_context* ctx) {
  // No user code here: the handler waits for a safe point.
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  if (engine) {
    engine->bindings().FunctionCollected(HiddenId(ctx, 0, kFunctionKey));
  }
  return 0;
}

// static
duk_ret_t DuktapeBindings::FinalizeAccessorObject(duk_context* ctx) {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  if (engine) {
    engine->bindings().AccessorObjectCollected(HiddenId(ctx, 0, kAccessorKey));
  }
  return 0;
}

// static
duk_ret_t DuktapeBindings::CallHandler(duk_context* ctx) {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  if (!engine) {
    return 0;
  }
  DuktapeBindings& bindings = engine->bindings();
  // Comes before the lookup, because a handler's destructor that changes functions_ could
  // invalidate the iterator.
  bindings.ReleaseCollected();
  // Taken before the current function is pushed, which would otherwise count as an argument.
  const duk_idx_t argument_count = duk_get_top(ctx);
  duk_push_current_function(ctx);
  const uint32_t id = HiddenId(ctx, -1, kFunctionKey);
  duk_pop(ctx);
  auto it = bindings.functions_.find(id);
  if (it == bindings.functions_.end()) {
    return 0;  // Its context was disposed: the function is inert.
  }
  // Own copies: Execute may release the binding, the context or the engine.
  CefRefPtr<CefV8Handler> handler = it->second.handler;
  const CefString name = it->second.name;
  const int context_id = it->second.context_id;

  // The scope is for the context that made the function, whichever context the call came from, on
  // the calling Duktape thread.
  DuktapeScriptEngine::Scope scope(engine, engine->FindContext(context_id), ctx,
                                   /*entered=*/false);
  CefRefPtr<CefV8Value> receiver = WrapThis(engine, ctx, context_id);
  CefV8ValueList arguments;
  arguments.reserve(static_cast<size_t>(argument_count));
  for (duk_idx_t i = 0; i < argument_count; ++i) {
    CefRefPtr<CefV8Value> argument = engine->Wrap(ctx, i, context_id);
    if (!argument || !receiver) {
      return 0;
    }
    arguments.push_back(std::move(argument));
  }
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  ScriptEngine::HandlerCall call(engine, duk_is_constructor_call(ctx) != 0);
  const bool handled =
      handler->Execute(name, receiver, arguments, retval, exception);
  return HandlerResultToScript(ctx, &call, handled, exception, retval);
}

// static
duk_ret_t DuktapeBindings::CallAccessor(duk_context* ctx, bool set) {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  if (!engine) {
    return 0;
  }
  DuktapeBindings& bindings = engine->bindings();
  duk_push_current_function(ctx);
  const uint32_t id = HiddenId(ctx, -1, kAccessorKey);
  duk_get_prop_string(ctx, -1, kNameKey);
  duk_size_t length = 0;
  // The pointer is into Duktape's own string, so the name is copied before the pop below lets go
  // of it.
  const char* raw_name = duk_get_lstring(ctx, -1, &length);
  const CefString name(raw_name ? FromCesu8(raw_name, length)
                                : std::u16string());
  duk_pop_2(ctx);
  auto it = bindings.accessors_.find(id);
  // Once the accessor is released, a read gives undefined and a write does nothing.
  if (it == bindings.accessors_.end()) {
    return 0;
  }
  CefRefPtr<CefV8Accessor> accessor = it->second.accessor;
  const int context_id = it->second.context_id;

  DuktapeScriptEngine::Scope scope(engine, engine->FindContext(context_id), ctx,
                                   /*entered=*/false);
  CefRefPtr<CefV8Value> object = WrapThis(engine, ctx, context_id);
  CefString exception;
  ScriptEngine::HandlerCall call(engine, /*construct=*/false);
  if (set) {
    // The setter is made with one argument, so index 0 exists even if script calls it with none:
    // Duktape fills in undefined.
    CefRefPtr<CefV8Value> value = engine->Wrap(ctx, 0, context_id);
    if (!object || !value) {
      return 0;
    }
    // A setter's exception is thrown whatever it returns, as CEF does.
    accessor->Set(name, object, value, exception);
    return HandlerResultToScript(ctx, &call, /*handled=*/true, exception,
                                 nullptr);
  }
  CefRefPtr<CefV8Value> retval;
  if (!object) {
    return 0;
  }
  const bool handled = accessor->Get(name, object, retval, exception);
  return HandlerResultToScript(ctx, &call, handled, exception, retval);
}

}  // namespace velto::renderer
