/*
 * Builds each interface's script objects in a context on first use and routes calls on them back
 * to C++ natives. SetExposed() comes first, then InstallOnGlobal() puts shared accessors on a new
 * global. The first read there, or a direct push, reaches Ensure(), which makes the prototype and
 * interface object and caches their pointers in the context. Functions made for members carry
 * their context's id, interface and member as hidden properties, from which RunMember() finds what
 * to call. The cached pointers own nothing: the heap stash and a hidden array on the global keep
 * the objects alive.
 */
#include "platform/renderer/duktape/duktape_interfaces.h"

#include <string>

#include "platform/renderer/duktape/duktape_handler_result.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/duktape/duktape_string.h"
#include "platform/renderer/duktape/duktape_value.h"
#include "platform/renderer/duktape/duktape_wrappers.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

namespace {

// On the functions made here: the context they belong to, their interface
// and the member they call. Numbers and static pointers only, so a
// function outliving its context finds nothing instead of freed memory.
constexpr char kContextKey[] = DUK_HIDDEN_SYMBOL("velto.context");
constexpr char kInterfaceKey[] = DUK_HIDDEN_SYMBOL("velto.interface");
constexpr char kMemberKey[] = DUK_HIDDEN_SYMBOL("velto.member");
// In the heap stash: the accessors every global shares, and the names they
// serve.
constexpr char kGlobalGetterKey[] = "velto.global_getter";
constexpr char kGlobalSetterKey[] = "velto.global_setter";
constexpr char kGlobalKeysKey[] = "velto.global_keys";
// On a global: the interface objects made in its context, which hold their
// prototypes.
constexpr char kInterfaceObjectsKey[] =
    DUK_HIDDEN_SYMBOL("velto.interface_objects");

// The attributes ECMAScript gives a function's `name` and `length`: read-only and not enumerated,
// yet open to redefinition.
constexpr duk_uint_t kHidden = DUK_DEFPROP_CLEAR_WRITABLE |
                               DUK_DEFPROP_CLEAR_ENUMERABLE |
                               DUK_DEFPROP_SET_CONFIGURABLE;
// WebIDL's attributes for each kind of property.
constexpr duk_uint_t kOperation = DUK_DEFPROP_SET_WEC;
constexpr duk_uint_t kConstant = DUK_DEFPROP_CLEAR_WRITABLE |
                                 DUK_DEFPROP_SET_ENUMERABLE |
                                 DUK_DEFPROP_CLEAR_CONFIGURABLE;
// Used by both GetGlobal() and SetGlobal(), so the property looks the same whether the page read
// it or assigned it first.
constexpr duk_uint_t kInterfaceOnGlobal = DUK_DEFPROP_SET_WRITABLE |
                                          DUK_DEFPROP_CLEAR_ENUMERABLE |
                                          DUK_DEFPROP_SET_CONFIGURABLE;

// Defines |name| on the object at |object| with the value on the top,
// which it takes.
void DefineValue(duk_context* c,
                 duk_idx_t object,
                 const char* name,
                 duk_uint_t flags) {
  // A negative index counts from the top, so it must be fixed before the push below. With five
  // values on the stack, -2 is slot 3; after one more push it would mean slot 4.
  object = duk_normalize_index(c, object);
  duk_push_string(c, name);
  // duk_def_prop() wants the key below the value.
  duk_swap_top(c, -2);
  duk_def_prop(c, object, DUK_DEFPROP_HAVE_VALUE | flags);
}

// A function of the context's own realm named |name| whose `length` is
// |length|, calling |function| for |member| of |interface|.
void PushMember(duk_context* c,
                DuktapeContext* context,
                duk_c_function function,
                const ScriptInterface* interface,
                const void* member,
                const std::string& name,
                int length) {
  // Varargs leaves the stack holding exactly what script passed, which RunMember() counts with
  // duk_get_top().
  duk_push_c_function(c, function, DUK_VARARGS);
  // The running thread may belong to another context, so the prototype is set from |context|
  // rather than left as the push made it.
  duk_push_heapptr(c, context->builtins().function_prototype);
  duk_set_prototype(c, -2);
  duk_push_int(c, context->id());
  duk_put_prop_string(c, -2, kContextKey);
  duk_push_pointer(c, const_cast<ScriptInterface*>(interface));
  duk_put_prop_string(c, -2, kInterfaceKey);
  // The interface object's own function has no member; ReadMember() then finds undefined and
  // yields null.
  if (member) {
    duk_push_pointer(c, const_cast<void*>(member));
    duk_put_prop_string(c, -2, kMemberKey);
  }
  duk_push_lstring(c, name.data(), name.size());
  // Forced, because the function may already have a `name` or `length` that an ordinary definition
  // could not change.
  DefineValue(c, -2, "name", kHidden | DUK_DEFPROP_FORCE);
  duk_push_int(c, length);
  DefineValue(c, -2, "length", kHidden | DUK_DEFPROP_FORCE);
}

// What a function made by PushMember() was made for.
struct Member {
  DuktapeContext* context = nullptr;
  const ScriptInterface* interface = nullptr;
  const void* member = nullptr;
};

// False for a function whose context has been disposed: it is inert.
bool ReadMember(duk_context* ctx, DuktapeScriptEngine* engine, Member* out) {
  // Each value read stays on the stack, so the function lies one slot deeper each time: -1, then
  // -2, then -3. The four values go together at the end.
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kContextKey);
  out->context = engine->FindContext(duk_get_int(ctx, -1));
  duk_get_prop_string(ctx, -2, kInterfaceKey);
  out->interface =
      static_cast<const ScriptInterface*>(duk_get_pointer(ctx, -1));
  duk_get_prop_string(ctx, -3, kMemberKey);
  out->member = duk_get_pointer(ctx, -1);
  duk_pop_n(ctx, 4);
  return out->context && out->interface;
}

// Decides the checks RunMember() makes: a constructor needs `new`, a static member ignores `this`,
// and the others need a `this` that is an object of the interface.
enum class MemberKind { kConstructor, kOperation, kStatic, kGetter, kSetter };

// The C++ part of every member function: the number of values to return,
// or -1 with the error to throw on the top.
duk_ret_t RunMember(duk_context* ctx, MemberKind kind) {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  if (!engine) {
    return 0;
  }
  // Counted before anything is pushed, so the arguments are slots 0 to |argument_count| - 1.
  const duk_idx_t argument_count = duk_get_top(ctx);
  Member member;
  if (!ReadMember(ctx, engine, &member)) {
    // Its context has been disposed: nothing it wrapped is any more.
    return PushTypeError(ctx, "Illegal invocation");
  }
  const ScriptInterface& interface = *member.interface;
  if (kind == MemberKind::kConstructor) {
    // Tested ahead of the `new` check, so an interface script cannot construct gives the same
    // error with or without `new`.
    if (!interface.constructor) {
      return PushTypeError(ctx, "Illegal constructor");
    }
    if (!duk_is_constructor_call(ctx)) {
      return PushTypeError(
          ctx, std::string("Failed to construct '") + interface.name +
                   "': Please use the 'new' operator, this DOM object "
                   "constructor cannot be called as a function.");
    }
  }
  engine->wrappers().ReleaseCollected();
  ScriptWrappable* receiver = nullptr;
  if (kind != MemberKind::kConstructor && kind != MemberKind::kStatic) {
    duk_push_this(ctx);
    receiver = engine->wrappers().ObjectAt(ctx, -1, interface);
    duk_pop(ctx);
    if (!receiver) {
      return PushTypeError(ctx, "Illegal invocation");
    }
  }
  // A native may end the document, which releases what its wrappers held.
  CefRefPtr<ScriptWrappable> protect(receiver);
  const int context_id = member.context->id();
  // The native runs for the context its function was made in, which need not be that of the
  // calling script.
  DuktapeScriptEngine::Scope scope(engine, member.context, ctx,
                                   /*entered=*/false);
  CefV8ValueList arguments;
  arguments.reserve(static_cast<size_t>(argument_count));
  for (duk_idx_t i = 0; i < argument_count; ++i) {
    CefRefPtr<CefV8Value> argument = engine->Wrap(ctx, i, context_id);
    // An argument that cannot be wrapped ends the call with undefined; the native is not run.
    if (!argument) {
      return 0;
    }
    arguments.push_back(std::move(argument));
  }
  // Must exist before the native runs, since it records what the native throws for
  // HandlerResultToScript() to pick up.
  ScriptEngine::HandlerCall call(engine, kind == MemberKind::kConstructor);
  CefRefPtr<CefV8Value> result;
  switch (kind) {
    case MemberKind::kConstructor: {
      CefRefPtr<ScriptWrappable> object = interface.constructor(arguments);
      result = object ? engine->ScriptEngine::Current()->Wrap(object.get(),
                                                              interface)
                      : nullptr;
      // The generic error is only for a constructor that gave no object and no reason; an error
      // the native threw goes on to HandlerResultToScript().
      if (!result && !call.HasThrown()) {
        return PushTypeError(
            ctx, std::string("Failed to construct '") + interface.name + "'");
      }
      break;
    }
    case MemberKind::kOperation:
      result = static_cast<const ScriptOperation*>(member.member)
                   ->function(receiver, arguments);
      break;
    case MemberKind::kStatic:
      result = static_cast<const ScriptOperation*>(member.member)
                   ->function(nullptr, arguments);
      break;
    case MemberKind::kGetter:
      result =
          static_cast<const ScriptAttribute*>(member.member)->getter(receiver);
      break;
    case MemberKind::kSetter:
      static_cast<const ScriptAttribute*>(member.member)
          ->setter(receiver, arguments.empty() ? engine->CreateUndefined()
                                               : arguments[0]);
      break;
  }
  // With |handled| true and no exception text, only a recorded throw or |result| counts. A null
  // |result|, as after a setter, gives undefined.
  return HandlerResultToScript(ctx, &call, /*handled=*/true, CefString(),
                               result);
}

}  // namespace

void DuktapeInterfaces::SetExposed(
    std::span<const ScriptInterface* const> interfaces) {
  // Emptying |exposed_keys_| as well is what makes the next InstallOnGlobal() prepare the names
  // again.
  exposed_.clear();
  exposed_by_name_.clear();
  exposed_keys_.clear();
  for (const ScriptInterface* interface : interfaces) {
    // An interface left out here gets no global property, but Ensure() can still make its objects
    // when one is wrapped. Only pointers are stored, so the interfaces must outlive this table.
    if (interface->exposed) {
      exposed_.push_back(interface);
      exposed_by_name_[interface->name] = interface;
    }
  }
}

void DuktapeInterfaces::PrepareGlobalAccessors(duk_context* ctx) {
  // Kept in the heap stash: made once, shared by every context. The
  // functions have no prototype, so no context reaches another's realm
  // through them.
  duk_push_heap_stash(ctx);
  // After a later SetExposed() the functions are reused, and only the names below are rebuilt.
  if (!global_getter_) {
    const struct {
      duk_c_function function;
      duk_idx_t arguments;
      const char* key;
      void** cache;
    } kAccessors[] = {
        {&DuktapeInterfaces::GetGlobal, 1, kGlobalGetterKey, &global_getter_},
        {&DuktapeInterfaces::SetGlobal, 2, kGlobalSetterKey, &global_setter_},
    };
    for (const auto& accessor : kAccessors) {
      // Duktape pads or trims the arguments to this count: the getter finds its key at 0, the
      // setter its value at 0 and key at 1.
      duk_push_c_function(ctx, accessor.function, accessor.arguments);
      duk_push_undefined(ctx);  // No prototype.
      duk_set_prototype(ctx, -2);
      duk_dup_top(ctx);
      // Stashed before its pointer is cached, because a heap pointer does not keep the function
      // from being collected.
      duk_put_prop_string(ctx, -3, accessor.key);
      *accessor.cache = duk_get_heapptr(ctx, -1);
      duk_pop(ctx);
    }
  }
  // The names, interned once.
  duk_push_array(ctx);
  for (size_t i = 0; i < exposed_.size(); ++i) {
    duk_push_string(ctx, exposed_[i]->name);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  for (size_t i = 0; i < exposed_.size(); ++i) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    exposed_keys_.push_back(duk_get_heapptr(ctx, -1));
    duk_pop(ctx);
  }
  // The stash holds the array and the array holds the strings, which keeps the pointers in
  // |exposed_keys_| good. A later array under the same key replaces this one.
  duk_put_prop_string(ctx, -2, kGlobalKeysKey);
  duk_pop(ctx);
}

bool DuktapeInterfaces::InstallOnGlobal(duk_context* ctx,
                                        DuktapeContext* context) {
  if (exposed_.empty()) {
    return true;
  }
  const bool ok = RunProtected(ctx, 0, [this, context](duk_context* c) {
    // A differing count means the names were never prepared or an earlier attempt broke off
    // partway, so the list is emptied first to avoid duplicates. With three interfaces and one key
    // left, all three are collected again.
    if (exposed_keys_.size() != exposed_.size()) {
      exposed_keys_.clear();
      PrepareGlobalAccessors(c);
    }
    duk_push_heapptr(c, context->global());
    duk_push_heapptr(c, global_getter_);
    duk_push_heapptr(c, global_setter_);
    for (void* key : exposed_keys_) {
      duk_push_heapptr(c, key);
      // The same index twice picks two values: -3 is the getter, and once its copy is pushed, -3
      // is the setter. The stack is then [global getter setter key getter setter], with the global
      // at -6.
      duk_dup(c, -3);
      duk_dup(c, -3);
      duk_def_prop(c, -6,
                   DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER |
                       DUK_DEFPROP_CLEAR_ENUMERABLE |
                       DUK_DEFPROP_SET_CONFIGURABLE);
    }
    // Gives the protected call one value to leave, so the pop below fits both outcomes: it removes
    // this or the error.
    duk_push_true(c);
  });
  duk_pop(ctx);
  return ok;
}

void DuktapeInterfaces::PushPrototype(duk_context* ctx,
                                      DuktapeContext* context,
                                      const ScriptInterface& interface) {
  duk_push_heapptr(ctx, Ensure(ctx, context, interface).prototype);
}

void DuktapeInterfaces::PushInterfaceObject(duk_context* ctx,
                                            DuktapeContext* context,
                                            const ScriptInterface& interface) {
  duk_push_heapptr(ctx, Ensure(ctx, context, interface).interface_object);
}

const DuktapeContext::InterfaceObjects& DuktapeInterfaces::Ensure(
    duk_context* ctx,
    DuktapeContext* context,
    const ScriptInterface& interface) {
  // The map is filled only at the end, so an error partway leaves no half-made entry and the next
  // use starts over.
  auto found = context->interfaces().find(&interface);
  if (found != context->interfaces().end()) {
    return found->second;
  }
  const DuktapeContext::Builtins& builtins = context->builtins();
  DuktapeContext::InterfaceObjects parent;
  // The recursion makes the topmost ancestor first and leaves the stack as it found it.
  if (interface.parent) {
    parent = Ensure(ctx, context, *interface.parent);
  }
  // [prototype interface-object]
  duk_push_object(ctx);
  // |error_prototype| counts only for an interface without a parent; a derived one gets it through
  // the chain.
  duk_push_heapptr(ctx, interface.parent ? parent.prototype
                        : interface.error_prototype
                            ? builtins.error_prototype
                            : builtins.object_prototype);
  duk_set_prototype(ctx, -2);
  PushMember(ctx, context, &DuktapeInterfaces::Construct, &interface, nullptr,
             interface.name, interface.constructor_length);
  // Lets script reach the parent's static members through the derived interface object. Without a
  // parent, the function prototype set by PushMember() stays.
  if (interface.parent) {
    duk_push_heapptr(ctx, parent.interface_object);
    duk_set_prototype(ctx, -2);
  }
  duk_dup(ctx, -2);
  // Script can neither replace nor delete this property, so the interface object keeps its
  // prototype alive for as long as it lives itself.
  DefineValue(ctx, -2, "prototype",
              DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                  DUK_DEFPROP_CLEAR_CONFIGURABLE | DUK_DEFPROP_FORCE);
  duk_dup(ctx, -1);
  DefineValue(ctx, -3, "constructor",
              DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                  DUK_DEFPROP_SET_CONFIGURABLE);
  // With a new function on the top, -3 is the prototype and -2 the interface object, where the
  // static ones go. The function stores the address of |operation|, so the loop must bind by
  // reference and the interface's tables must outlive the function.
  for (const ScriptOperation& operation : interface.operations) {
    PushMember(ctx, context, &DuktapeInterfaces::CallOperation, &interface,
               &operation, operation.name, operation.length);
    DefineValue(ctx, -3, operation.name, kOperation);
  }
  for (const ScriptOperation& operation : interface.static_operations) {
    PushMember(ctx, context, &DuktapeInterfaces::CallStaticOperation,
               &interface, &operation, operation.name, operation.length);
    DefineValue(ctx, -2, operation.name, kOperation);
  }
  for (const ScriptAttribute& attribute : interface.attributes) {
    const std::string name(attribute.name);
    duk_push_string(ctx, attribute.name);
    PushMember(ctx, context, &DuktapeInterfaces::GetAttribute, &interface,
               &attribute, "get " + name, 0);
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE |
                       DUK_DEFPROP_SET_CONFIGURABLE;
    // Without a setter the attribute is read-only: assigning to it does nothing in sloppy code and
    // throws in strict code.
    if (attribute.setter) {
      PushMember(ctx, context, &DuktapeInterfaces::SetAttribute, &interface,
                 &attribute, "set " + name, 1);
      flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    // The prototype lies below the interface object, the key and one or two functions: [prototype
    // interface-object key getter setter] puts it at -5, and without the setter at -4.
    duk_def_prop(ctx, -3 - (attribute.setter ? 2 : 1), flags);
  }
  // Constants go on both objects. The first definition takes the number off the stack, hence the
  // second push.
  for (const ScriptConstant& constant : interface.constants) {
    duk_push_number(ctx, constant.value);
    DefineValue(ctx, -2, constant.name, kConstant);
    duk_push_number(ctx, constant.value);
    DefineValue(ctx, -3, constant.name, kConstant);
  }
  duk_push_string(ctx, interface.name);
  DefineValue(ctx, -3, DUK_WELLKNOWN_SYMBOL("Symbol.toStringTag"), kHidden);
  if (interface.iterable) {
    // The context's own Array.prototype functions, those Duktape has.
    duk_push_heapptr(ctx, builtins.array_prototype);
    for (const char* name : {"forEach", "entries", "keys", "values"}) {
      // The lookup pushes undefined for a missing name, so the other branch still has one value to
      // pop. The prototype is at -4 here, under the interface object, Array.prototype and the
      // function.
      if (duk_get_prop_string(ctx, -1, name) && duk_is_function(ctx, -1)) {
        DefineValue(ctx, -4, name, kOperation);
      } else {
        duk_pop(ctx);
      }
    }
    if (duk_get_prop_string(ctx, -1, DUK_WELLKNOWN_SYMBOL("Symbol.iterator")) &&
        duk_is_function(ctx, -1)) {
      // Unlike the named methods above, the iterator is not enumerable.
      DefineValue(ctx, -4, DUK_WELLKNOWN_SYMBOL("Symbol.iterator"),
                  DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                      DUK_DEFPROP_SET_CONFIGURABLE);
    } else {
      duk_pop(ctx);
    }
    duk_pop(ctx);
  }
  // The global holds the interface object, which holds its prototype.
  duk_push_heapptr(ctx, context->global());
  // The first interface made in a context creates the array; later ones add to it.
  if (!duk_get_prop_string(ctx, -1, kInterfaceObjectsKey)) {
    duk_pop(ctx);
    duk_push_array(ctx);
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, -3, kInterfaceObjectsKey);
  }
  duk_dup(ctx, -3);
  // Appends: an array of length 4 gets the interface object at index 4.
  duk_put_prop_index(ctx, -2,
                     static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
  duk_pop_2(ctx);
  DuktapeContext::InterfaceObjects made;
  // The pointers can be cached now that the global's array holds the interface object.
  made.interface_object = duk_get_heapptr(ctx, -1);
  made.prototype = duk_get_heapptr(ctx, -2);
  duk_pop_2(ctx);
  // An unordered_map keeps references to its elements valid through later insertions, so the
  // caller's reference survives other interfaces being made.
  return context->interfaces().emplace(&interface, made).first->second;
}

// static
duk_ret_t DuktapeInterfaces::Construct(duk_context* ctx) {
  const duk_ret_t result = RunMember(ctx, MemberKind::kConstructor);
  // duk_throw() does not return and may unwind without running destructors, so it waits until
  // RunMember() has returned and its C++ objects are gone. The entry points below keep to the same
  // split.
  return result < 0 ? duk_throw(ctx) : result;
}

// static
duk_ret_t DuktapeInterfaces::CallOperation(duk_context* ctx) {
  const duk_ret_t result = RunMember(ctx, MemberKind::kOperation);
  return result < 0 ? duk_throw(ctx) : result;
}

// static
duk_ret_t DuktapeInterfaces::CallStaticOperation(duk_context* ctx) {
  const duk_ret_t result = RunMember(ctx, MemberKind::kStatic);
  return result < 0 ? duk_throw(ctx) : result;
}

// static
duk_ret_t DuktapeInterfaces::GetAttribute(duk_context* ctx) {
  const duk_ret_t result = RunMember(ctx, MemberKind::kGetter);
  return result < 0 ? duk_throw(ctx) : result;
}

// static
duk_ret_t DuktapeInterfaces::SetAttribute(duk_context* ctx) {
  // A setter is called with the value and, from Duktape, the key.
  duk_set_top(ctx, 1);
  // The trim has to come first, as RunMember() takes its argument count from the stack's top.
  const duk_ret_t result = RunMember(ctx, MemberKind::kSetter);
  return result < 0 ? duk_throw(ctx) : result;
}

// static
duk_ret_t DuktapeInterfaces::GetGlobal(duk_context* ctx) {
  // Duktape hands a getter the key it serves; `this` is the global.
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  // Script can take the getter out of the property descriptor and call it with no key; it then
  // gets undefined.
  if (!engine || !duk_is_string(ctx, 0)) {
    return 0;
  }
  duk_push_this(ctx);
  // The getter is shared by all contexts, so `this` alone tells which one is reading. Called on
  // something that is no known context's global, it finds none and returns undefined below.
  DuktapeContext* context =
      engine->FindContextByGlobal(duk_get_heapptr(ctx, -1));
  duk_pop(ctx);
  DuktapeInterfaces& interfaces = engine->interfaces();
  auto it = interfaces.exposed_by_name_.find(duk_get_string(ctx, 0));
  if (!context || it == interfaces.exposed_by_name_.end()) {
    return 0;
  }
  const ScriptInterface* interface = it->second;
  // From now on a plain data property, as if it had always been one.
  const bool ok =
      RunProtected(ctx, 0, [&interfaces, context, interface](duk_context* c) {
        interfaces.PushInterfaceObject(c, context, *interface);
        duk_push_heapptr(c, context->global());
        duk_push_string(c, interface->name);
        duk_dup(c, -3);
        // Replaces the accessor, which is allowed because it was defined as configurable; later
        // reads no longer come here. The stack is [interface-object global name interface-object],
        // so the global is at -3, and popping it leaves the interface object as the getter's
        // result.
        duk_def_prop(c, -3, DUK_DEFPROP_HAVE_VALUE | kInterfaceOnGlobal);
        duk_pop(c);
      });
  // Only pointers, a reference, an iterator and a bool are live here, so the throw skips no
  // destructor.
  return ok ? 1 : duk_throw(ctx);
}

// static
duk_ret_t DuktapeInterfaces::SetGlobal(duk_context* ctx) {
  // [value key]: the page's value replaces the interface object unmade.
  if (!duk_is_string(ctx, 1)) {
    return 0;
  }
  duk_push_this(ctx);
  duk_dup(ctx, 1);
  duk_dup(ctx, 0);
  // Defined rather than put: an ordinary assignment would find the accessor again and call this
  // setter without end.
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | kInterfaceOnGlobal);
  return 0;
}

}  // namespace velto::renderer
