// The wrappers of native objects in Duktape: at most one per object per
// context, each holding a reference to its object, which holds it by a
// borrowed heap pointer (its record, ScriptWrappable::engine_wrappers())
// that the wrapper's finalizer clears. A group's wrappers are kept together
// by a group object (a bare object holding them all, held by each through a
// hidden value), so Duktape's mark-and-sweep frees a group whole, with what
// its wrappers hold, once script reaches none of them; the group object's
// own finalizer lets go of the group's root. An interface with indexed or
// named properties has Proxy wrappers (duktape_property_traps.h) whose
// target holds the hidden state and the finalizer, since Duktape runs no
// finalizer of a Proxy.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_WRAPPERS_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_WRAPPERS_H_

#include <duktape.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

class DuktapeContext;
class DuktapeScriptEngine;
class DuktapeValue;

class DuktapeWrappers {
 public:
  explicit DuktapeWrappers(DuktapeScriptEngine* engine);
  // Every context has been disposed by then.
  ~DuktapeWrappers();
  DuktapeWrappers(const DuktapeWrappers&) = delete;
  DuktapeWrappers& operator=(const DuktapeWrappers&) = delete;

  // One object's wrapper in one context, and its group object there when
  // the object is a group's root. Heap pointers are borrowed: each object's
  // finalizer clears its own.
  struct Entry {
    Entry(ScriptWrappable* owner, int context_id)
        : owner(owner), context_id(context_id) {}
    bool Empty() const { return !holder && !group && !pin_ref; }

    ScriptWrappable* const owner;
    const int context_id;
    const ScriptInterface* interface = nullptr;
    // The wrapper's key in its group object.
    uint32_t wrapper_id = 0;
    // What script sees (a Proxy for indexed or named properties).
    void* wrapper = nullptr;
    // What carries the hidden state and the finalizer: the wrapper, or its
    // Proxy's target. Each holds a reference to |owner|.
    void* holder = nullptr;
    // The group object the wrapper is in.
    void* member_of = nullptr;
    // When |owner| is a group's root, its group object here; it holds a
    // reference to |owner| too.
    void* group = nullptr;
    // The heap stash's reference while pinned.
    uint32_t pin_ref = 0;
    // The keys an enumeration copied onto the Proxy's target, to be taken
    // off at the next trap.
    bool synced = false;
  };

  // Inside RunProtected(): pushes |object|'s wrapper in |context|, made as
  // an instance of |interface| when it has none.
  void PushWrapper(duk_context* ctx,
                   DuktapeContext* context,
                   ScriptWrappable* object,
                   const ScriptInterface& interface);
  // The object behind the value at |index| when it is a wrapper (or a
  // wrapper's target) of |interface| or one derived from it; else null.
  ScriptWrappable* ObjectAt(duk_context* ctx,
                            duk_idx_t index,
                            const ScriptInterface& interface);
  // The entry of the wrapper whose target is at |index|; null for any
  // other object, and once the wrapper's context has been disposed.
  Entry* TargetAt(duk_context* ctx, duk_idx_t index);
  void MoveToGroup(ScriptWrappable* object);

  // ScriptEngine::HoldValue() and GetHeldValue().
  uint32_t HoldValue(DuktapeContext* context,
                     ScriptWrappable* owner,
                     DuktapeValue* value);
  CefRefPtr<CefV8Value> GetHeldValue(ScriptWrappable* owner, uint32_t id);
  void ReleaseHeldValue(ScriptWrappable* owner, uint32_t id);
  void Pin(ScriptWrappable* object);
  void Unpin(ScriptWrappable* object);

  void DisposeContext(DuktapeContext* context);
  // Releases the objects of wrappers and groups Duktape has finalized.
  // Natives' destructors may run, so only where no engine state is
  // half-changed.
  void ReleaseCollected();

 private:
  struct Record;

  // Finalizers: no native code runs in them; what they held waits for
  // ReleaseCollected().
  static duk_ret_t FinalizeWrapper(duk_context* ctx);
  static duk_ret_t FinalizeGroup(duk_context* ctx);
  // True when |holder| (|group|) was the object's own, now forgotten.
  bool WrapperFinalized(ScriptWrappable* object, void* holder);
  bool GroupFinalized(ScriptWrappable* root, void* group);

  static Record* RecordOf(ScriptWrappable* object);
  Entry* Find(ScriptWrappable* object, int context_id);
  Entry* EntryFor(ScriptWrappable* object, int context_id);
  // The entry whose wrapper or target is the value at |index|.
  Entry* EntryAt(duk_context* ctx, duk_idx_t index);
  // Inside RunProtected(): pushes |root|'s group object in |context|, made
  // when it has none.
  void PushGroup(duk_context* ctx,
                 DuktapeContext* context,
                 ScriptWrappable* root);
  // Inside RunProtected(): pushes the shared finalizer |function|.
  void PushFinalizer(duk_context* ctx, duk_c_function function, void** cache);
  void Prune(ScriptWrappable* object);
  void Collected(ScriptWrappable* object) { collected_.push_back(object); }

  DuktapeScriptEngine* const engine_;
  // The finalizers, made once and kept in the heap stash.
  void* wrapper_finalizer_ = nullptr;
  void* group_finalizer_ = nullptr;
  uint32_t next_wrapper_id_ = 0;
  uint32_t next_hold_id_ = 0;
  std::unordered_map<int, std::unordered_set<ScriptWrappable*>> by_context_;
  // One reference each, taken from a wrapper or group that went.
  std::vector<ScriptWrappable*> collected_;
  // While an operation changes entries, collected objects wait.
  bool busy_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_WRAPPERS_H_
