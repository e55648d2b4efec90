/*
 * Implements CefV8Value over Duktape. Primitives are held as C++ copies, while an object is a heap
 * pointer that a ref taken from the engine keeps alive. Each query first checks that the engine
 * and context that made the value still exist, so a stale value answers false, zero, empty or null
 * instead of touching a dead heap. Property access goes through RunOnProperty(), which runs one
 * operation inside a protected call and restores the value stack; function calls go through
 * DuktapeContext::Call(), whose error is kept for the caller to fetch.
 */
#include "platform/renderer/duktape/duktape_value.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/renderer/duktape/duktape_bindings.h"
#include "platform/renderer/duktape/duktape_context.h"
#include "platform/renderer/duktape/duktape_exception.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/duktape/duktape_string.h"

namespace velto::renderer {

namespace {

// ECMAScript ToInt32 for a number that is not already an int32.
int32_t DoubleToInt32(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  // Wraps modulo 2^32: 3000000000 becomes -1294967296, and -1 goes by way of 4294967295 back to
  // -1.
  double wrapped = std::fmod(std::trunc(value), 4294967296.0);
  if (wrapped < 0) {
    wrapped += 4294967296.0;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

// Negative zero is refused, since an int32 cannot hold its sign; such a value is still a double.
bool IsIntegral(double value) {
  return std::isfinite(value) && std::trunc(value) == value &&
         !(value == 0 && std::signbit(value));
}

// The HAVE bits make Duktape set an attribute even where its own bit is clear, so DONTENUM really
// turns enumeration off instead of leaving it as it was. Writability is left to the callers,
// because an accessor property has no such attribute.
duk_uint_t ToDefineFlags(cef_v8_propertyattribute_t attribute) {
  duk_uint_t flags =
      DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM)) {
    flags |= DUK_DEFPROP_ENUMERABLE;
  }
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE)) {
    flags |= DUK_DEFPROP_CONFIGURABLE;
  }
  return flags;
}

}  // namespace

DuktapeValue::DuktapeValue(DuktapeScriptEngine* engine,
                           Kind kind,
                           bool user_created)
    : engine_(engine),
      serial_(engine->serial()),
      kind_(kind),
      user_created_(user_created) {}

DuktapeValue::~DuktapeValue() {
  // Without a live engine there is no heap to drop from. The serial is compared too, since a later
  // engine may sit at the same address, where this ref would name some other object.
  if (ref_ && DuktapeScriptEngine::Live() == engine_ &&
      engine_->serial() == serial_) {
    engine_->Drop(ref_);
  }
}

// static
CefRefPtr<DuktapeValue> DuktapeValue::CreatePrimitive(
    DuktapeScriptEngine* engine,
    Kind kind,
    bool boolean,
    double number,
    const CefString& text,
    bool user_created) {
  CefRefPtr<DuktapeValue> value(new DuktapeValue(engine, kind, user_created));
  value->boolean_ = boolean;
  value->number_ = number;
  value->text_ = text;
  return value;
}

// static
CefRefPtr<DuktapeValue> DuktapeValue::CreateObjectValue(
    DuktapeScriptEngine* engine,
    void* object,
    uint32_t ref,
    int context_id,
    bool is_array,
    bool is_function,
    bool user_created) {
  CefRefPtr<DuktapeValue> value(
      new DuktapeValue(engine, Kind::kObject, user_created));
  value->object_ = object;
  // The value takes over the ref: its destructor drops it, so the caller must not.
  value->ref_ = ref;
  value->context_id_ = context_id;
  value->is_array_ = is_array;
  value->is_function_ = is_function;
  return value;
}

// static
DuktapeValue* DuktapeValue::From(const CefRefPtr<CefV8Value>& value) {
  // Null for a null pointer and for a CefV8Value of another implementation, so callers test the
  // result before use.
  return dynamic_cast<DuktapeValue*>(value.get());
}

// Adds exactly one value to the stack. There is no validity check here: call IsValid() first,
// because an object from a dead heap would be pushed as a dangling pointer.
void DuktapeValue::Push(duk_context* ctx) {
  switch (kind_) {
    case Kind::kUndefined:
      duk_push_undefined(ctx);
      break;
    case Kind::kNull:
      duk_push_null(ctx);
      break;
    case Kind::kBool:
      duk_push_boolean(ctx, boolean_);
      break;
    case Kind::kNumber:
      duk_push_number(ctx, number_);
      break;
    case Kind::kString: {
      const std::string& text = Cesu8Text();
      duk_push_lstring(ctx, text.data(), text.size());
      break;
    }
    case Kind::kObject:
      duk_push_heapptr(ctx, object_);
      break;
  }
}

const std::string& DuktapeValue::Cesu8Text() {
  // Converted on the first push and kept, so that a string passed to script repeatedly is encoded
  // once.
  if (!cesu8_ready_) {
    cesu8_ = ToCesu8(text_);
    cesu8_ready_ = true;
  }
  return cesu8_;
}

// Address and serial must both match the live engine. A context id of 0 means that the value
// belongs to no context and lives as long as the engine; any other id stops being found once its
// context is disposed.
bool DuktapeValue::IsValid() {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  if (engine != engine_ || !engine || engine->serial() != serial_) {
    return false;
  }
  return context_id_ == 0 || engine->FindContext(context_id_) != nullptr;
}

// The gate for everything that touches object_: null for primitives and for stale values.
DuktapeScriptEngine* DuktapeValue::ObjectEngine() {
  return kind_ == Kind::kObject && IsValid() ? engine_ : nullptr;
}

bool DuktapeValue::IsUndefined() {
  return IsValid() && kind_ == Kind::kUndefined;
}

bool DuktapeValue::IsNull() {
  return IsValid() && kind_ == Kind::kNull;
}

bool DuktapeValue::IsBool() {
  return IsValid() && kind_ == Kind::kBool;
}

// Goes by the number and not by how it was made: 5.0 is an int, a double and a uint at once, while
// 3000000000 is a uint and a double but no int.
bool DuktapeValue::IsInt() {
  return IsValid() && kind_ == Kind::kNumber && IsIntegral(number_) &&
         number_ >= -2147483648.0 && number_ <= 2147483647.0;
}

bool DuktapeValue::IsUInt() {
  return IsValid() && kind_ == Kind::kNumber && IsIntegral(number_) &&
         number_ >= 0 && number_ <= 4294967295.0;
}

bool DuktapeValue::IsDouble() {
  return IsValid() && kind_ == Kind::kNumber;
}

bool DuktapeValue::IsDate() {
  DuktapeScriptEngine* engine = ObjectEngine();
  if (!engine) {
    return false;
  }
  duk_context* ctx = engine->thread();
  bool is_date = false;
  void* object = object_;
  // By its class, which holds across contexts, unlike instanceof.
  RunProtected(ctx, 0, [object, &is_date](duk_context* c) {
    // Calls Object.prototype.toString on the object and compares the class text it returns. If
    // anything throws, is_date stays false.
    duk_get_global_string(c, "Object");
    duk_get_prop_string(c, -1, "prototype");
    duk_get_prop_string(c, -1, "toString");
    duk_push_heapptr(c, object);
    duk_call_method(c, 0);
    const char* name = duk_get_string(c, -1);
    is_date = name && std::string(name) == "[object Date]";
  });
  duk_pop(ctx);
  return is_date;
}

bool DuktapeValue::IsString() {
  return IsValid() && kind_ == Kind::kString;
}

bool DuktapeValue::IsObject() {
  return IsValid() && kind_ == Kind::kObject;
}

bool DuktapeValue::IsArray() {
  return IsValid() && kind_ == Kind::kObject && is_array_;
}

bool DuktapeValue::IsFunction() {
  return IsValid() && kind_ == Kind::kObject && is_function_;
}

// Primitives compare by value and objects by identity. Kinds must match first, NaN is not the same
// as itself, and a stale value is the same as nothing.
bool DuktapeValue::IsSame(CefRefPtr<CefV8Value> that) {
  DuktapeValue* other = From(that);
  if (!other || !IsValid() || !other->IsValid() || kind_ != other->kind_) {
    return false;
  }
  switch (kind_) {
    case Kind::kUndefined:
    case Kind::kNull:
      return true;
    case Kind::kBool:
      return boolean_ == other->boolean_;
    case Kind::kNumber:
      return number_ == other->number_;
    case Kind::kString:
      return text_ == other->text_;
    case Kind::kObject:
      return object_ == other->object_;
  }
  return false;
}

bool DuktapeValue::GetBoolValue() {
  return IsValid() && kind_ == Kind::kBool && boolean_;
}

int32_t DuktapeValue::GetIntValue() {
  return IsValid() && kind_ == Kind::kNumber ? DoubleToInt32(number_) : 0;
}

uint32_t DuktapeValue::GetUIntValue() {
  // The same 32 bits read as unsigned: 4294967295 is -1 from GetIntValue() and 4294967295 again
  // here.
  return static_cast<uint32_t>(GetIntValue());
}

double DuktapeValue::GetDoubleValue() {
  return IsValid() && kind_ == Kind::kNumber ? number_ : 0.0;
}

CefString DuktapeValue::GetStringValue() {
  return IsValid() && kind_ == Kind::kString ? text_ : CefString();
}

bool DuktapeValue::ClearException() {
  exception_ = nullptr;
  return true;
}

bool DuktapeValue::SetRethrowExceptions(bool rethrow) {
  rethrow_exceptions_ = rethrow;
  return true;
}

// Runs |op| with the object at the index it is given and the key on top: |key| if |index| is
// negative, else |index|. |op| must leave a result on top, which |done| sees outside the protected
// call together with the success flag, before it is popped. False means a primitive, a stale value
// (|done| is then not called) or a throw.
template <typename Op, typename Done>
bool DuktapeValue::RunOnProperty(const CefString& key,
                                 int index,
                                 Op op,
                                 Done done) {
  DuktapeScriptEngine* engine = ObjectEngine();
  if (!engine) {
    return false;
  }
  CefRefPtr<DuktapeValue> self(this);  // A getter may drop our last ref.
  duk_context* ctx = engine->thread();
  // Encoded out here, since an error thrown inside the protected call may jump past C++
  // destructors.
  const std::string name = index < 0 ? ToCesu8(key) : std::string();
  void* object = object_;
  const bool ok = RunProtected(ctx, 0, [&](duk_context* c) {
    const duk_idx_t object_index = duk_get_top(c);
    duk_push_heapptr(c, object);
    if (index < 0) {
      duk_push_lstring(c, name.data(), name.size());
    } else {
      duk_push_uint(c, static_cast<duk_uint_t>(index));
    }
    op(c, object_index);
  });
  done(ctx, ok);
  duk_pop(ctx);
  return ok;
}

namespace {

void Ignore(duk_context* /*ctx*/, bool /*ok*/) {}

}  // namespace

bool DuktapeValue::HasValue(const CefString& key) {
  bool found = false;
  RunOnProperty(
      key, -1,
      [&found](duk_context* c, duk_idx_t object) {
        // Takes the key off the stack and also finds inherited properties; the undefined pushed
        // next is the result that |op| owes.
        found = duk_has_prop(c, object);
        duk_push_undefined(c);
      },
      Ignore);
  return found;
}

bool DuktapeValue::HasValue(int index) {
  // A decimal string names the same property as the number, so the keyed overload serves here.
  return index >= 0 && HasValue(CefString(std::to_string(index)));
}

bool DuktapeValue::DeleteValue(const CefString& key) {
  bool deleted = false;
  RunOnProperty(
      key, -1,
      [&deleted](duk_context* c, duk_idx_t object) {
        // As with script's delete, a key that is not there counts as deleted. A property that
        // cannot be deleted throws, and |deleted| stays false.
        deleted = duk_del_prop(c, object);
        duk_push_undefined(c);
      },
      Ignore);
  return deleted;
}

bool DuktapeValue::DeleteValue(int index) {
  return index >= 0 && DeleteValue(CefString(std::to_string(index)));
}

CefRefPtr<CefV8Value> DuktapeValue::GetValue(const CefString& key) {
  CefRefPtr<CefV8Value> result;
  const int context_id = context_id_;
  RunOnProperty(
      key, -1,
      [](duk_context* c, duk_idx_t object) { duk_get_prop(c, object); },
      [&](duk_context* ctx, bool ok) {
        // A missing property reads as undefined and is still wrapped; a null pointer means that
        // the read failed, for instance in a getter that threw. The result is tied to the same
        // context as this object.
        if (ok) {
          result = engine_->Wrap(ctx, -1, context_id);
        }
      });
  return result;
}

CefRefPtr<CefV8Value> DuktapeValue::GetValue(int index) {
  // A negative index has to stop here, since RunOnProperty() would take it as a sign to use the
  // empty key.
  if (index < 0) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> result;
  const int context_id = context_id_;
  RunOnProperty(
      CefString(), index,
      [](duk_context* c, duk_idx_t object) { duk_get_prop(c, object); },
      [&](duk_context* ctx, bool ok) {
        if (ok) {
          result = engine_->Wrap(ctx, -1, context_id);
        }
      });
  return result;
}

bool DuktapeValue::SetValue(const CefString& key,
                            CefRefPtr<CefV8Value> value,
                            PropertyAttribute attribute) {
  DuktapeValue* new_value = From(value);
  if (!new_value || !new_value->IsValid()) {
    return false;
  }
  // Defined as an own property with |attribute|, as V8's
  // DefineOwnProperty() does.
  duk_uint_t flags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE |
                     ToDefineFlags(attribute);
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_READONLY)) {
    flags |= DUK_DEFPROP_WRITABLE;
  }
  // Defining skips setters and the prototype chain, where the index overload below assigns.
  // Redefining a property that is not configurable can throw, which gives false.
  return RunOnProperty(
      key, -1,
      [new_value, flags](duk_context* c, duk_idx_t object) {
        new_value->Push(c);
        duk_def_prop(c, object, flags);
        duk_push_true(c);
      },
      Ignore);
}

namespace {

// A hidden symbol: Duktape keeps it from every script, reflection included.
std::string HiddenKey(const CefString& key) {
  // The prefix keeps these keys apart from other hidden symbols on the same object.
  return DUK_HIDDEN_SYMBOL("velto.hidden.") + ToCesu8(key);
}

}  // namespace

bool DuktapeValue::SetHiddenValue(const CefString& key,
                                  const CefRefPtr<CefV8Value>& value) {
  DuktapeValue* new_value = From(value);
  if (!new_value || !new_value->IsValid()) {
    return false;
  }
  const std::string hidden = HiddenKey(key);
  // Index 0 is only a filler that |op| pops at once: RunOnProperty() always pushes a key, and this
  // one is built separately.
  return RunOnProperty(
      CefString(), 0,
      [new_value, &hidden](duk_context* c, duk_idx_t object) {
        duk_pop(c);  // The index key: this one is hidden.
        new_value->Push(c);
        duk_put_prop_lstring(c, object, hidden.data(), hidden.size());
        duk_push_true(c);
      },
      Ignore);
}

CefRefPtr<CefV8Value> DuktapeValue::GetHiddenValue(const CefString& key) {
  CefRefPtr<CefV8Value> result;
  const int context_id = context_id_;
  const std::string hidden = HiddenKey(key);
  bool found = false;
  RunOnProperty(
      CefString(), 0,
      [&hidden, &found](duk_context* c, duk_idx_t object) {
        duk_pop(c);
        // The object's own, as a V8 private is: never one it inherits.
        duk_push_lstring(c, hidden.data(), hidden.size());
        duk_get_prop_desc(c, object, 0);
        // The descriptor is an object if the property exists and undefined if not, so a stored
        // undefined can be told from no value at all, which returns null.
        found = duk_is_object(c, -1);
        if (found) {
          duk_get_prop_string(c, -1, "value");
        }
      },
      [&](duk_context* ctx, bool ok) {
        if (ok && found) {
          result = engine_->Wrap(ctx, -1, context_id);
        }
      });
  return result;
}

bool DuktapeValue::SetValue(int index, CefRefPtr<CefV8Value> value) {
  DuktapeValue* new_value = From(value);
  if (index < 0 || !new_value || !new_value->IsValid()) {
    return false;
  }
  // Assigned, as script's object[index] = value would be.
  return RunOnProperty(
      CefString(), index,
      [new_value](duk_context* c, duk_idx_t object) {
        new_value->Push(c);
        // Takes both key and value off the stack; a setter on the object or its prototypes may
        // run.
        duk_put_prop(c, object);
        duk_push_true(c);
      },
      Ignore);
}

bool DuktapeValue::SetValue(const CefString& key,
                            AccessControl /*settings*/,
                            PropertyAttribute attribute) {
  // Only an object made with a CefV8Accessor has properties that go to it.
  const duk_uint_t flags = ToDefineFlags(attribute);
  const bool read_only = attribute & V8_PROPERTY_ATTRIBUTE_READONLY;
  std::string name = ToCesu8(key);
  bool defined = false;
  RunOnProperty(
      key, -1,
      [&name, &defined, flags, read_only](duk_context* c, duk_idx_t object) {
        // An id of 0 marks an object made without an accessor: nothing is defined and the caller
        // gets false.
        const uint32_t id = DuktapeBindings::AccessorIdOf(c, object);
        if (id != 0) {
          DuktapeBindings::DefineAccessorProperty(c, object, name, id, flags,
                                                  read_only);
          defined = true;
        }
        duk_push_undefined(c);
      },
      Ignore);
  return defined;
}

bool DuktapeValue::GetKeys(std::vector<CefString>& keys) {
  std::vector<std::string> names;
  const bool ok = RunOnProperty(
      CefString(), 0,
      [&names](duk_context* c, duk_idx_t object) {
        // Own enumerable keys, indices first, as Object.keys() has them.
        duk_enum(c, object,
                 DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_SORT_ARRAY_INDICES);
        // Each step pushes just the key, popped again below, and the last pushes nothing. The
        // enumerator itself is then left on top as the result.
        while (duk_next(c, -1, 0)) {
          duk_size_t length = 0;
          const char* name = duk_get_lstring(c, -1, &length);
          names.emplace_back(name ? name : "", length);
          duk_pop(c);
        }
      },
      Ignore);
  if (!ok) {
    return false;
  }
  // Reached only on success, so a failed enumeration leaves the caller's list as it was.
  keys.clear();
  for (const std::string& name : names) {
    keys.emplace_back(FromCesu8(name.data(), name.size()));
  }
  return true;
}

int DuktapeValue::GetArrayLength() {
  if (!IsArray()) {
    return 0;
  }
  int length = 0;
  RunOnProperty(
      CefString("length"), -1,
      [&length](duk_context* c, duk_idx_t object) {
        duk_get_prop(c, object);
        length = static_cast<int>(duk_get_uint(c, -1));
      },
      Ignore);
  return length;
}

// Reads the ordinary "name" property, so the answer is whatever script sees there; it is empty if
// that is no string or the read throws.
CefString DuktapeValue::GetFunctionName() {
  if (!IsFunction()) {
    return CefString();
  }
  CefString name;
  RunOnProperty(
      CefString("name"), -1,
      [](duk_context* c, duk_idx_t object) { duk_get_prop(c, object); },
      [&name](duk_context* ctx, bool ok) {
        duk_size_t length = 0;
        const char* text = ok ? duk_get_lstring(ctx, -1, &length) : nullptr;
        if (text) {
          name = CefString(FromCesu8(text, length));
        }
      });
  return name;
}

CefRefPtr<CefV8Handler> DuktapeValue::GetFunctionHandler() {
  if (!IsFunction()) {
    return nullptr;
  }
  uint32_t id = 0;
  RunOnProperty(
      CefString(), 0,
      [&id](duk_context* c, duk_idx_t object) {
        id = DuktapeBindings::FunctionIdOf(c, object);
        duk_push_undefined(c);
      },
      Ignore);
  // An id of 0 means a function that was not made from a handler, such as one written in script.
  return id ? engine_->bindings().HandlerOf(id) : nullptr;
}

CefRefPtr<CefV8Value> DuktapeValue::ExecuteFunction(
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  return ExecuteFunctionWithContext(nullptr, object, arguments);
}

// Calls the function in |context|, or in the value's own context if that is null. A null result
// has two causes: the call was refused up front (no function, no usable context), which leaves any
// earlier exception in place, or it failed, which stores the new one.
CefRefPtr<CefV8Value> DuktapeValue::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context,
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  if (!IsFunction()) {
    return nullptr;
  }
  CefRefPtr<DuktapeValue> self(this);  // The call may drop our last ref.
  DuktapeContext* target = nullptr;
  if (context) {
    target = dynamic_cast<DuktapeContext*>(context.get());
    if (!target || !target->IsValid()) {
      return nullptr;
    }
  } else {
    target = engine_->FindContext(context_id_);
  }
  if (!target) {
    return nullptr;
  }
  // Cleared just before the call, so that after a success GetException() does not report an older
  // error.
  exception_ = nullptr;
  // Rethrowing would mean a longjmp() through the caller's C++ frames: the
  // error stays here, in GetException().
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (!target->Call(this, object, arguments, &result, &exception, nullptr)) {
    exception_ = exception;
    return nullptr;
  }
  return result;
}

}  // namespace velto::renderer
