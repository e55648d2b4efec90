#include "platform/renderer/duktape/duktape_property_traps.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/renderer/duktape/duktape_context.h"
#include "platform/renderer/duktape/duktape_handler_result.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/duktape/duktape_string.h"
#include "platform/renderer/duktape/duktape_value.h"
#include "platform/renderer/duktape/duktape_wrappers.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

namespace {

// In the heap stash: the shared handler.
constexpr char kHandlerKey[] = "velto.property_traps";
// On a target: the keys an enumeration copied onto it.
constexpr char kSyncedKey[] = DUK_HIDDEN_SYMBOL("velto.synced");

// A trap's C++ part asks its caller to do what the target alone would.
constexpr duk_ret_t kForward = -2;

// Every trap gets the target at 0 and the key at 1.
constexpr duk_idx_t kTarget = 0;
constexpr duk_idx_t kKey = 1;

// One trap call on a live wrapper's target.
struct TrapCall {
  DuktapeScriptEngine* engine = nullptr;
  DuktapeWrappers::Entry* entry = nullptr;
  DuktapeContext* context = nullptr;
  const ScriptIndexedProperties* indexed = nullptr;
  const ScriptNamedProperties* named = nullptr;
};

enum class KeyKind { kSymbol, kIndex, kName };

struct Key {
  KeyKind kind = KeyKind::kSymbol;
  uint32_t index = 0;
};

Key Classify(duk_context* ctx, duk_idx_t index) {
  Key key;
  if (duk_is_number(ctx, index)) {
    const double number = duk_get_number(ctx, index);
    if (number >= 0 && number < 4294967295.0 && std::trunc(number) == number) {
      key.kind = KeyKind::kIndex;
      key.index = static_cast<uint32_t>(number);
    } else {
      key.kind = KeyKind::kName;
    }
    return key;
  }
  if (!duk_is_string(ctx, index) || duk_is_symbol(ctx, index)) {
    return key;
  }
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, index, &length);
  key.kind = KeyKind::kName;
  // A canonical decimal below 2^32 - 1, read from the bytes themselves.
  if (length == 0 || length > 10 || (text[0] == '0' && length > 1)) {
    return key;
  }
  uint64_t value = 0;
  for (duk_size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return key;
    }
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (value < 0xFFFFFFFFull) {
    key.kind = KeyKind::kIndex;
    key.index = static_cast<uint32_t>(value);
  }
  return key;
}

// The key as text, for a string or number key.
CefString NameOf(duk_context* ctx, duk_idx_t index) {
  duk_dup(ctx, index);
  duk_size_t length = 0;
  const char* text = duk_to_lstring(ctx, -1, &length);
  CefString name(FromCesu8(text, length));
  duk_pop(ctx);
  return name;
}

// Takes off what the last enumeration copied onto the target.
void Unsync(duk_context* ctx, DuktapeWrappers::Entry* entry) {
  entry->synced = false;
  void* holder = entry->holder;
  RunProtected(ctx, 0, [holder](duk_context* c) {
    duk_push_heapptr(c, holder);
    if (duk_get_prop_string(c, -1, kSyncedKey)) {
      const duk_size_t count = duk_get_length(c, -1);
      for (duk_size_t i = 0; i < count; ++i) {
        duk_get_prop_index(c, -1, static_cast<duk_uarridx_t>(i));
        duk_del_prop(c, -3);
      }
    }
    duk_pop(c);
    duk_del_prop_string(c, -1, kSyncedKey);
  });
  duk_pop(ctx);
}

// False for a target that is no live wrapper's: the trap then does what
// the target alone would.
bool Begin(duk_context* ctx, TrapCall* call) {
  call->engine = DuktapeScriptEngine::Live();
  if (!call->engine) {
    return false;
  }
  call->entry = call->engine->wrappers().TargetAt(ctx, kTarget);
  if (!call->entry) {
    return false;
  }
  call->context = call->engine->FindContext(call->entry->context_id);
  if (!call->context) {
    return false;
  }
  if (call->entry->synced) {
    Unsync(ctx, call->entry);
  }
  call->indexed = call->entry->interface->EffectiveIndexed();
  call->named = call->entry->interface->EffectiveNamed();
  return true;
}

// Runs |native| as a handler's call in the wrapper's context; its result
// on the top (1), undefined (0), or -1 with what it threw.
template <typename Native>
duk_ret_t RunNative(duk_context* ctx, const TrapCall& call, Native native) {
  CefRefPtr<ScriptWrappable> protect(call.entry->owner);
  DuktapeScriptEngine::Scope scope(call.engine, call.context, ctx,
                                   /*entered=*/false);
  ScriptEngine::HandlerCall handler_call(call.engine, false);
  CefRefPtr<CefV8Value> result = native();
  return HandlerResultToScript(ctx, &handler_call, /*handled=*/true,
                               CefString(), result);
}

uint32_t LengthOf(const TrapCall& call) {
  CefRefPtr<ScriptWrappable> protect(call.entry->owner);
  return call.indexed->length(call.entry->owner);
}

// Whether the key at |kKey| is handled as a name: every string key of an
// interface with named properties, but an index when it has indexed ones.
bool IsName(const TrapCall& call, const Key& key) {
  return call.named && key.kind != KeyKind::kSymbol &&
         (key.kind == KeyKind::kName || !call.indexed);
}

// WebIDL's named property visibility for a name the getter supports: an
// own property of the target always wins, and so does the prototype
// chain unless the interface overrides built-ins. False too when the
// check threw (it runs the page's proxies, if any are on the chain).
bool Visible(duk_context* ctx, const TrapCall& call) {
  const bool override_builtins = call.named->override_builtins;
  bool found = true;
  void* holder = call.entry->holder;
  RunProtected(ctx, 0, [override_builtins, holder, &found](duk_context* c) {
    duk_push_heapptr(c, holder);
    duk_dup(c, kKey);
    if (override_builtins) {
      duk_get_prop_desc(c, -2, 0);
      found = !duk_is_undefined(c, -1);
    } else {
      found = duk_has_prop(c, -2);
      duk_push_undefined(c);
    }
  });
  duk_pop(ctx);
  return !found;
}

// The named property's value on the top (1) when the name is supported and
// visible; 0 when it is not; -1 when the getter threw.
duk_ret_t PushNamedValue(duk_context* ctx,
                         const TrapCall& call,
                         const CefString& name) {
  const duk_ret_t result = RunNative(
      ctx, call, [&] { return call.named->getter(call.entry->owner, name); });
  if (result == 1 && !Visible(ctx, call)) {
    duk_pop(ctx);
    return 0;
  }
  return result;
}

duk_ret_t PushBoolean(duk_context* ctx, bool value) {
  duk_push_boolean(ctx, value);
  return 1;
}

duk_ret_t GetImpl(duk_context* ctx) {
  TrapCall call;
  if (!Begin(ctx, &call)) {
    return kForward;
  }
  const Key key = Classify(ctx, kKey);
  if (key.kind == KeyKind::kIndex && call.indexed) {
    if (key.index >= LengthOf(call)) {
      return kForward;
    }
    return RunNative(ctx, call, [&] {
      return call.indexed->getter(call.entry->owner, key.index);
    });
  }
  if (IsName(call, key)) {
    const duk_ret_t result = PushNamedValue(ctx, call, NameOf(ctx, kKey));
    if (result != 0) {
      return result;
    }
  }
  return kForward;
}

// [target key value receiver]
duk_ret_t SetImpl(duk_context* ctx) {
  TrapCall call;
  if (!Begin(ctx, &call)) {
    return kForward;
  }
  const Key key = Classify(ctx, kKey);
  const int context_id = call.context->id();
  if (key.kind == KeyKind::kIndex && call.indexed) {
    if (!call.indexed->setter) {
      return PushBoolean(ctx, false);  // Strict code throws.
    }
    CefRefPtr<CefV8Value> value = call.engine->Wrap(ctx, 2, context_id);
    const duk_ret_t result = RunNative(ctx, call, [&] {
      call.indexed->setter(call.entry->owner, key.index, value);
      return CefRefPtr<CefV8Value>();
    });
    return result < 0 ? result : PushBoolean(ctx, true);
  }
  if (IsName(call, key)) {
    const CefString name = NameOf(ctx, kKey);
    if (call.named->setter) {
      // An assignment of a string key always goes to the setter.
      CefRefPtr<CefV8Value> value = call.engine->Wrap(ctx, 2, context_id);
      const duk_ret_t result = RunNative(ctx, call, [&] {
        call.named->setter(call.entry->owner, name, value);
        return CefRefPtr<CefV8Value>();
      });
      return result < 0 ? result : PushBoolean(ctx, true);
    }
    // A read-only named property cannot be assigned, nor hidden.
    const duk_ret_t result = PushNamedValue(ctx, call, name);
    if (result < 0) {
      return result;
    }
    if (result == 1) {
      duk_pop(ctx);
      return PushBoolean(ctx, false);
    }
  }
  return kForward;
}

duk_ret_t HasImpl(duk_context* ctx) {
  TrapCall call;
  if (!Begin(ctx, &call)) {
    return kForward;
  }
  const Key key = Classify(ctx, kKey);
  if (key.kind == KeyKind::kIndex && call.indexed) {
    return key.index < LengthOf(call) ? PushBoolean(ctx, true) : kForward;
  }
  if (IsName(call, key)) {
    const duk_ret_t result = PushNamedValue(ctx, call, NameOf(ctx, kKey));
    if (result < 0) {
      return result;
    }
    if (result == 1) {
      duk_pop(ctx);
      return PushBoolean(ctx, true);
    }
  }
  return kForward;
}

duk_ret_t DeletePropertyImpl(duk_context* ctx) {
  TrapCall call;
  if (!Begin(ctx, &call)) {
    return kForward;
  }
  const Key key = Classify(ctx, kKey);
  if (key.kind == KeyKind::kIndex && call.indexed) {
    // A supported index cannot be deleted (strict code throws).
    return key.index < LengthOf(call) ? PushBoolean(ctx, false) : kForward;
  }
  if (IsName(call, key)) {
    const CefString name = NameOf(ctx, kKey);
    duk_ret_t result = PushNamedValue(ctx, call, name);
    if (result < 0) {
      return result;
    }
    if (result == 1) {
      duk_pop(ctx);
      if (!call.named->deleter) {
        return PushBoolean(ctx, false);
      }
      bool deleted = false;
      result = RunNative(ctx, call, [&] {
        deleted = call.named->deleter(call.entry->owner, name);
        return CefRefPtr<CefV8Value>();
      });
      return result < 0 ? result : PushBoolean(ctx, deleted);
    }
  }
  return kForward;
}

// The supported indices, then the visible names, then the target's own
// keys; the virtual ones are copied onto the target (Duktape keeps only
// keys the target has), as properties enumerable as WebIDL has them.
duk_ret_t OwnKeysImpl(duk_context* ctx) {
  TrapCall call;
  if (!Begin(ctx, &call)) {
    return kForward;
  }
  struct Virtual {
    std::string key;
    bool enumerable;
    bool name;
  };
  std::vector<Virtual> keys;
  if (call.indexed) {
    const uint32_t length = LengthOf(call);
    for (uint32_t i = 0; i < length; ++i) {
      keys.push_back({std::to_string(i), true, false});
    }
  }
  if (call.named) {
    CefRefPtr<ScriptWrappable> protect(call.entry->owner);
    for (const CefString& name : call.named->names(call.entry->owner)) {
      keys.push_back({ToCesu8(name), !call.named->unenumerable, true});
    }
  }
  const bool override_builtins = call.named && call.named->override_builtins;
  void* holder = call.entry->holder;
  bool synced = false;
  const bool ok = RunProtected(ctx, 0, [&](duk_context* c) {
    duk_push_heapptr(c, holder);
    duk_push_array(c);  // the result
    duk_push_array(c);  // what is copied onto the target
    duk_uarridx_t count = 0;
    duk_uarridx_t copied = 0;
    for (const Virtual& key : keys) {
      duk_push_lstring(c, key.key.data(), key.key.size());
      // [target result copied key]
      duk_dup_top(c);
      duk_get_prop_desc(c, -5, 0);
      const bool own = !duk_is_undefined(c, -1);
      duk_pop(c);
      // A name the chain has is no own property of an interface that does
      // not override built-ins; an own property always hides the name.
      bool visible = !own;
      if (visible && key.name && !override_builtins) {
        duk_dup_top(c);
        visible = !duk_has_prop(c, -5);
      }
      if (!visible) {
        duk_pop(c);
        continue;
      }
      duk_dup_top(c);
      duk_put_prop_index(c, -4, count++);
      duk_dup_top(c);
      duk_put_prop_index(c, -3, copied++);
      duk_push_undefined(c);
      duk_def_prop(c, -5,
                   DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE |
                       DUK_DEFPROP_SET_CONFIGURABLE |
                       (key.enumerable ? DUK_DEFPROP_SET_ENUMERABLE
                                       : DUK_DEFPROP_CLEAR_ENUMERABLE));
    }
    duk_put_prop_string(c, -3, kSyncedKey);
    synced = copied > 0;
    // Then the target's own keys, the hidden ones and those just copied
    // aside.
    duk_enum(c, -2,
             DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE |
                 DUK_ENUM_INCLUDE_SYMBOLS);
    while (duk_next(c, -1, 0)) {
      bool is_virtual = false;
      duk_size_t length = 0;
      const char* text = duk_get_lstring(c, -1, &length);
      for (const Virtual& key : keys) {
        is_virtual = is_virtual || key.key == std::string_view(text, length);
      }
      if (is_virtual) {
        duk_pop(c);
      } else {
        duk_put_prop_index(c, -3, count++);
      }
    }
    duk_pop(c);
    duk_remove(c, -2);
  });
  call.entry->synced = synced;
  return ok ? 1 : -1;
}

// The trap functions proper: C++ parts above, then what only the target
// would do, or the throw, with no C++ frame left.
duk_ret_t Finish(duk_context* ctx, duk_ret_t result) {
  return result == -1 ? duk_throw(ctx) : result;
}

}  // namespace

void DuktapePropertyTraps::PushHandler(duk_context* ctx) {
  if (handler_) {
    duk_push_heapptr(ctx, handler_);
    return;
  }
  duk_push_bare_object(ctx);
  const struct {
    const char* name;
    duk_c_function function;
    duk_idx_t arguments;
  } kTraps[] = {
      {"get", &DuktapePropertyTraps::Get, 3},
      {"set", &DuktapePropertyTraps::Set, 4},
      {"has", &DuktapePropertyTraps::Has, 2},
      {"deleteProperty", &DuktapePropertyTraps::DeleteProperty, 2},
      {"ownKeys", &DuktapePropertyTraps::OwnKeys, 1},
  };
  for (const auto& trap : kTraps) {
    duk_push_c_function(ctx, trap.function, trap.arguments);
    duk_put_prop_string(ctx, -2, trap.name);
  }
  duk_push_heap_stash(ctx);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, kHandlerKey);
  duk_pop(ctx);
  // Only now: the stash keeps it for the heap's life.
  handler_ = duk_get_heapptr(ctx, -1);
}

// static
duk_ret_t DuktapePropertyTraps::Get(duk_context* ctx) {
  const duk_ret_t result = GetImpl(ctx);
  if (result == kForward) {
    duk_dup(ctx, kKey);
    duk_get_prop(ctx, kTarget);
    return 1;
  }
  return Finish(ctx, result);
}

// static
duk_ret_t DuktapePropertyTraps::Set(duk_context* ctx) {
  const duk_ret_t result = SetImpl(ctx);
  if (result == kForward) {
    duk_dup(ctx, kKey);
    duk_dup(ctx, 2);
    duk_put_prop(ctx, kTarget);
    duk_push_true(ctx);
    return 1;
  }
  return Finish(ctx, result);
}

// static
duk_ret_t DuktapePropertyTraps::Has(duk_context* ctx) {
  const duk_ret_t result = HasImpl(ctx);
  if (result == kForward) {
    duk_dup(ctx, kKey);
    duk_push_boolean(ctx, duk_has_prop(ctx, kTarget));
    return 1;
  }
  return Finish(ctx, result);
}

// static
duk_ret_t DuktapePropertyTraps::DeleteProperty(duk_context* ctx) {
  const duk_ret_t result = DeletePropertyImpl(ctx);
  if (result == kForward) {
    duk_dup(ctx, kKey);
    duk_push_boolean(ctx, duk_del_prop(ctx, kTarget));
    return 1;
  }
  return Finish(ctx, result);
}

// static
duk_ret_t DuktapePropertyTraps::OwnKeys(duk_context* ctx) {
  const duk_ret_t result = OwnKeysImpl(ctx);
  if (result == kForward) {
    // The target's own keys, which Duktape reads itself without the trap.
    duk_enum(ctx, kTarget,
             DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE |
                 DUK_ENUM_INCLUDE_SYMBOLS);
    duk_push_array(ctx);
    duk_uarridx_t count = 0;
    while (duk_next(ctx, -2, 0)) {
      duk_put_prop_index(ctx, -2, count++);
    }
    duk_remove(ctx, -2);
    return 1;
  }
  return Finish(ctx, result);
}

}  // namespace velto::renderer
