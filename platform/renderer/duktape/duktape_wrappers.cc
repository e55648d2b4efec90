/*
 * Ties reference-counted native objects to the Duktape objects that stand for them in script, with
 * one wrapper per object and context. A native object carries a Record whose entries hold, per
 * context, raw heap pointers to its wrapper and to the group object it is the root of. Wrapper and
 * group refer to each other inside the heap, so the wrappers under one root stay reachable
 * together. The raw pointers keep nothing alive, so finalizers and context disposal must clear
 * them. Both then queue the native reference, and ReleaseCollected() gives it back later, once
 * busy_ is off.
 */
#include "platform/renderer/duktape/duktape_wrappers.h"

#include <utility>

#include "platform/renderer/duktape/duktape_context.h"
#include "platform/renderer/duktape/duktape_interfaces.h"
#include "platform/renderer/duktape/duktape_property_traps.h"
#include "platform/renderer/duktape/duktape_protected.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/duktape/duktape_value.h"

namespace velto::renderer {

namespace {

// On a wrapper's holder and on a group object: the native object, as a
// pointer that only the object's own finalizer (or its context's disposal)
// takes off.
constexpr char kObjectKey[] = DUK_HIDDEN_SYMBOL("velto.wrapped");
// On a holder: its group object, and the values held for its object.
constexpr char kGroupKey[] = DUK_HIDDEN_SYMBOL("velto.group");
// The held values sit in a bare object keyed by hold id, made on the first HoldValue() for that
// holder.
constexpr char kHeldKey[] = DUK_HIDDEN_SYMBOL("velto.held");
// On a global: the groups its context keeps until disposed.
constexpr char kKeptGroupsKey[] = DUK_HIDDEN_SYMBOL("velto.kept_groups");
// In the heap stash: the shared finalizers.
constexpr char kFinalizersKey[] = "velto.finalizers";

uint32_t NextId(uint32_t* counter) {
  // With the counter at 0xFFFFFFFE, the increment gives 0xFFFFFFFF, which is refused, and the
  // caller gets 1.
  if (++*counter == 0 || *counter == 0xFFFFFFFFu) {
    *counter = 1;  // 0 means none; 2^32 - 1 is no array index.
  }
  return *counter;
}

// The native pointer of the object at |index|, or null.
ScriptWrappable* HiddenObject(duk_context* ctx, duk_idx_t index) {
  // A missing key still pushes undefined, for which duk_get_pointer() gives null, so the single
  // pop is right either way. The lookup follows the prototype chain, so a result alone does not
  // prove that this object is a wrapper.
  duk_get_prop_string(ctx, index, kObjectKey);
  auto* object = static_cast<ScriptWrappable*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return object;
}

// Holds off ReleaseCollected() while entries and heap objects are half changed. It puts back the
// value it found instead of false, so an inner scope that ends does not lift the outer one's
// protection.
class BusyScope {
 public:
  explicit BusyScope(bool* busy) : busy_(busy), outer_(*busy) { *busy_ = true; }
  ~BusyScope() { *busy_ = outer_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool* const busy_;
  const bool outer_;
};

}  // namespace

// What one native object has in the heap, hung on the object itself. EntryFor() or Pin() makes it,
// and Prune() deletes it once it has neither entries nor pins.
struct DuktapeWrappers::Record {
  // Reached by pointer while Duktape runs (a finalizer may come between
  // two calls), so each has its own allocation.
  std::vector<std::unique_ptr<Entry>> entries;
  // Pin() calls not yet undone. Just the steps from 0 to 1 and from 1 to 0 take or drop heap
  // references.
  int pins = 0;
};

DuktapeWrappers::DuktapeWrappers(DuktapeScriptEngine* engine)
    : engine_(engine) {}

// Finalizers may have queued objects whose native references are still to be given back.
DuktapeWrappers::~DuktapeWrappers() {
  ReleaseCollected();
}

// static
DuktapeWrappers::Record* DuktapeWrappers::RecordOf(ScriptWrappable* object) {
  return static_cast<Record*>(object->engine_wrappers());
}

// At most one entry matches, since EntryFor() adds one only after this search has failed.
DuktapeWrappers::Entry* DuktapeWrappers::Find(ScriptWrappable* object,
                                              int context_id) {
  Record* record = RecordOf(object);
  if (!record) {
    return nullptr;
  }
  for (const auto& entry : record->entries) {
    if (entry->context_id == context_id) {
      return entry.get();
    }
  }
  return nullptr;
}

// A new entry is still blank, and the caller fills it in. The object also goes into by_context_,
// which is how DisposeContext() finds it without knowing all native objects; Prune() undoes both.
DuktapeWrappers::Entry* DuktapeWrappers::EntryFor(ScriptWrappable* object,
                                                  int context_id) {
  if (Entry* entry = Find(object, context_id)) {
    return entry;
  }
  Record* record = RecordOf(object);
  if (!record) {
    record = new Record();
    object->set_engine_wrappers(record);
  }
  record->entries.push_back(std::make_unique<Entry>(object, context_id));
  by_context_[context_id].insert(object);
  return record->entries.back().get();
}

// Accepts the wrapper script sees as well as the holder behind it; without a proxy the two are the
// same pointer. A group object carries the same hidden key but matches neither, so it gives null.
DuktapeWrappers::Entry* DuktapeWrappers::EntryAt(duk_context* ctx,
                                                 duk_idx_t index) {
  if (!duk_is_object(ctx, index)) {
    return nullptr;
  }
  // An object made from a wrapper (Object.create) inherits the pointer,
  // and is neither the wrapper nor its target.
  ScriptWrappable* object = HiddenObject(ctx, index);
  Record* record = object ? RecordOf(object) : nullptr;
  if (!record) {
    return nullptr;
  }
  void* self = duk_get_heapptr(ctx, index);
  for (const auto& entry : record->entries) {
    // An entry made for a group alone has no holder yet, and is passed over.
    if (entry->holder && (entry->wrapper == self || entry->holder == self)) {
      return entry.get();
    }
  }
  return nullptr;
}

ScriptWrappable* DuktapeWrappers::ObjectAt(duk_context* ctx,
                                           duk_idx_t index,
                                           const ScriptInterface& interface) {
  Entry* entry = EntryAt(ctx, index);
  // A wrapper of an unrelated interface gives null, so a caller never gets an object of a kind it
  // did not ask for.
  return entry && entry->interface->Inherits(interface) ? entry->owner
                                                        : nullptr;
}

// Narrower than EntryAt(): a proxy gives null and its target gives the entry. For a wrapper
// without a proxy, holder and wrapper are one object, so it matches too.
DuktapeWrappers::Entry* DuktapeWrappers::TargetAt(duk_context* ctx,
                                                  duk_idx_t index) {
  Entry* entry = EntryAt(ctx, index);
  return entry && entry->holder == duk_get_heapptr(ctx, index) ? entry
                                                               : nullptr;
}

// Leaves the finalizer on top. One function object per kind serves all wrappers or groups, found
// again through |cache|.
void DuktapeWrappers::PushFinalizer(duk_context* ctx,
                                    duk_c_function function,
                                    void** cache) {
  if (*cache) {
    duk_push_heapptr(ctx, *cache);
    return;
  }
  // Duktape passes a finalizer two arguments, the object and a flag for heap destruction.
  duk_push_c_function(ctx, function, 2);
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_string(ctx, -1, kFinalizersKey)) {
    duk_pop(ctx);
    duk_push_array(ctx);
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, -3, kFinalizersKey);
  }
  duk_dup(ctx, -3);
  // Appends at the array's current length: the first finalizer goes to index 0, the second to 1.
  // The stack is then function, stash, array, and popping two leaves the function.
  duk_put_prop_index(ctx, -2,
                     static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
  duk_pop_2(ctx);
  // Only now: the stash keeps it for the heap's life.
  *cache = duk_get_heapptr(ctx, -1);
}

// Leaves the group for |root| in |context| on top, making it on first use. It has no prototype,
// and its members are stored under their wrapper ids.
void DuktapeWrappers::PushGroup(duk_context* ctx,
                                DuktapeContext* context,
                                ScriptWrappable* root) {
  Entry* entry = Find(root, context->id());
  if (entry && entry->group) {
    duk_push_heapptr(ctx, entry->group);
    return;
  }
  duk_push_bare_object(ctx);
  duk_push_pointer(ctx, root);
  duk_put_prop_string(ctx, -2, kObjectKey);
  PushFinalizer(ctx, &DuktapeWrappers::FinalizeGroup, &group_finalizer_);
  duk_set_finalizer(ctx, -2);
  // Complete, finalizer and all: now it holds the root.
  entry = EntryFor(root, context->id());
  entry->group = duk_get_heapptr(ctx, -1);
  // Balanced by the Release() that follows GroupFinalized() or DisposeContext(). It is separate
  // from the reference a wrapper takes, so a wrapped root is referenced twice.
  root->AddRef();
  // Such a group must outlive script's last reference to its members, so the global refers to it
  // until DisposeContext() deletes the table.
  if (root->KeepsWrapperGroupAlive()) {
    duk_push_heapptr(ctx, context->global());
    if (!duk_get_prop_string(ctx, -1, kKeptGroupsKey)) {
      duk_pop(ctx);
      duk_push_bare_object(ctx);
      duk_dup_top(ctx);
      duk_put_prop_string(ctx, -3, kKeptGroupsKey);
    }
    duk_dup(ctx, -3);
    // The id serves just as an unused key here; nothing looks the group up by it.
    duk_put_prop_index(ctx, -2, NextId(&next_wrapper_id_));
    duk_pop_2(ctx);
  }
}

// Leaves exactly one value, the wrapper, on top. The native reference is taken late, so a failure
// while the object is being built leaves no entry claiming a wrapper.
void DuktapeWrappers::PushWrapper(duk_context* ctx,
                                  DuktapeContext* context,
                                  ScriptWrappable* object,
                                  const ScriptInterface& interface) {
  Entry* entry = Find(object, context->id());
  // An entry can exist for the group alone, when the object is a root that was never wrapped here.
  if (entry && entry->wrapper) {
    // Even one waiting for its finalizer: pushing it rescues it.
    duk_push_heapptr(ctx, entry->wrapper);
    return;
  }
  BusyScope busy(&busy_);
  PushGroup(ctx, context, object->GetWrapperGroupRoot());
  void* group = duk_get_heapptr(ctx, -1);
  engine_->interfaces().PushPrototype(ctx, context, interface);
  duk_push_object(ctx);
  duk_dup(ctx, -2);
  duk_set_prototype(ctx, -2);
  duk_push_pointer(ctx, object);
  duk_put_prop_string(ctx, -2, kObjectKey);
  duk_dup(ctx, -3);
  duk_put_prop_string(ctx, -2, kGroupKey);
  // The finalizer goes on the holder even when script gets a proxy. The proxy keeps its target
  // alive, so the holder cannot go first.
  PushFinalizer(ctx, &DuktapeWrappers::FinalizeWrapper, &wrapper_finalizer_);
  duk_set_finalizer(ctx, -2);
  void* holder = duk_get_heapptr(ctx, -1);
  // Only interfaces with indexed or named properties need the proxy. It takes the place of holder
  // and handler on the stack, and from here the top value is the wrapper, no longer the holder.
  if (interface.EffectiveIndexed() || interface.EffectiveNamed()) {
    engine_->property_traps().PushHandler(ctx);
    duk_push_proxy(ctx, 0);
    // For Object.getPrototypeOf(), which no trap answers.
    duk_dup(ctx, -2);
    duk_set_prototype(ctx, -2);
  }
  // Complete: now it holds the object.
  entry = EntryFor(object, context->id());
  entry->interface = &interface;
  entry->wrapper = duk_get_heapptr(ctx, -1);
  entry->holder = holder;
  entry->member_of = group;
  entry->wrapper_id = NextId(&next_wrapper_id_);
  object->AddRef();
  // Pin() can come before the first wrapper in a context, so a wrapper made later picks up the pin
  // here.
  if (RecordOf(object)->pins > 0) {
    entry->pin_ref = engine_->Hold(ctx, -1);
  }
  // [group prototype wrapper]
  duk_dup_top(ctx);
  // Closes the circle: the holder already refers to the group, and now the group refers to the
  // wrapper, so reaching one member keeps the others. The replace and pop then reduce group,
  // prototype, wrapper to the wrapper alone.
  duk_put_prop_index(ctx, -4, entry->wrapper_id);
  duk_replace(ctx, -3);
  duk_pop(ctx);
}

// Called when the object's root may have changed; regroups its wrapper in each context that has
// one. Wrappers keep their identity and id, and just the links change.
void DuktapeWrappers::MoveToGroup(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record) {
    return;
  }
  BusyScope busy(&busy_);
  ScriptWrappable* root = object->GetWrapperGroupRoot();
  // PushGroup() may add entries to this very record (when the object is
  // the new root); the ones there now are what moves.
  std::vector<Entry*> entries;
  // Entries have their own allocations, so these pointers stay good while the record's vector
  // grows. Entries without a holder have no wrapper to move.
  for (const auto& entry : record->entries) {
    if (entry->holder) {
      entries.push_back(entry.get());
    }
  }
  duk_context* ctx = engine_->thread();
  for (Entry* entry : entries) {
    DuktapeContext* context = engine_->FindContext(entry->context_id);
    if (!context) {
      continue;
    }
    RunProtected(ctx, 0, [this, entry, context, root](duk_context* c) {
      PushGroup(c, context, root);
      void* group = duk_get_heapptr(c, -1);
      // Needed for correctness as well as speed: with old and new group the same, the delete below
      // would remove the link just written.
      if (group == entry->member_of) {
        return;
      }
      // Into the new group before out of the old, which stays on the stack
      // until then: leaving it may free it, and its finalizer may run.
      duk_push_heapptr(c, entry->wrapper);
      duk_put_prop_index(c, -2, entry->wrapper_id);
      duk_push_heapptr(c, entry->member_of);
      duk_push_heapptr(c, entry->holder);
      duk_dup(c, -3);
      // Overwrites the holder's link to the old group, which from here is held by the stack.
      duk_put_prop_string(c, -2, kGroupKey);
      duk_pop(c);
      duk_del_prop_index(c, -1, entry->wrapper_id);
      entry->member_of = group;
      duk_pop(c);
    });
    duk_pop(ctx);
  }
}

// Stores the value on the owner's holder instead of in a global reference, so a value that refers
// back to the wrapper forms a cycle the collector can free. Returns 0 when the owner has no
// wrapper in |context| or the store throws.
uint32_t DuktapeWrappers::HoldValue(DuktapeContext* context,
                                    ScriptWrappable* owner,
                                    DuktapeValue* value) {
  Entry* entry = Find(owner, context->id());
  if (!entry || !entry->holder) {
    return 0;
  }
  const uint32_t id = NextId(&next_hold_id_);
  duk_context* ctx = engine_->thread();
  void* holder = entry->holder;
  const bool ok = RunProtected(ctx, 0, [holder, value, id](duk_context* c) {
    duk_push_heapptr(c, holder);
    if (!duk_get_prop_string(c, -1, kHeldKey)) {
      duk_pop(c);
      duk_push_bare_object(c);
      duk_dup_top(c);
      duk_put_prop_string(c, -3, kHeldKey);
    }
    value->Push(c);
    duk_put_prop_index(c, -2, id);
    duk_push_true(c);
  });
  duk_pop(ctx);
  return ok ? id : 0;
}

// The id does not tell which context it was made in, so each holder of the owner is searched.
CefRefPtr<CefV8Value> DuktapeWrappers::GetHeldValue(ScriptWrappable* owner,
                                                    uint32_t id) {
  Record* record = RecordOf(owner);
  if (!record || id == 0) {
    return nullptr;
  }
  duk_context* ctx = engine_->thread();
  for (const auto& entry : record->entries) {
    if (!entry->holder) {
      continue;
    }
    void* holder = entry->holder;
    bool found = false;
    const bool ok = RunProtected(ctx, 0, [holder, id, &found](duk_context* c) {
      duk_push_heapptr(c, holder);
      // The separate presence check tells a held undefined from an id that is not there.
      if (duk_get_prop_string(c, -1, kHeldKey) &&
          duk_has_prop_index(c, -1, id)) {
        found = true;
        duk_get_prop_index(c, -1, id);
      }
    });
    CefRefPtr<CefV8Value> result =
        ok && found ? engine_->Wrap(ctx, -1, entry->context_id) : nullptr;
    duk_pop(ctx);
    if (result) {
      return result;
    }
  }
  return nullptr;
}

// Tries each context's table, as in GetHeldValue(); deleting an id that a table lacks changes
// nothing.
void DuktapeWrappers::ReleaseHeldValue(ScriptWrappable* owner, uint32_t id) {
  Record* record = RecordOf(owner);
  if (!record || id == 0) {
    return;
  }
  duk_context* ctx = engine_->thread();
  for (const auto& entry : record->entries) {
    if (!entry->holder) {
      continue;
    }
    void* holder = entry->holder;
    RunProtected(ctx, 0, [holder, id](duk_context* c) {
      duk_push_heapptr(c, holder);
      if (duk_get_prop_string(c, -1, kHeldKey)) {
        duk_del_prop_index(c, -1, id);
      }
    });
    duk_pop(ctx);
  }
}

// Keeps the object's wrappers alive even when script has no reference to them. The record is made
// even without wrappers, so that the count is there for PushWrapper() to see.
void DuktapeWrappers::Pin(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record) {
    record = new Record();
    object->set_engine_wrappers(record);
  }
  if (record->pins++ > 0) {
    return;
  }
  duk_context* ctx = engine_->thread();
  for (const auto& entry : record->entries) {
    if (entry->wrapper) {
      duk_push_heapptr(ctx, entry->wrapper);
      entry->pin_ref = engine_->Hold(ctx, -1);
      duk_pop(ctx);
    }
  }
}

// The last of several nested unpins drops the references; one without a matching Pin() is ignored.
void DuktapeWrappers::Unpin(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record || record->pins == 0 || --record->pins > 0) {
    return;
  }
  for (const auto& entry : record->entries) {
    if (entry->pin_ref) {
      const uint32_t ref = entry->pin_ref;
      // Cleared before Drop(), so whatever runs during it does not find a reference already given
      // up.
      entry->pin_ref = 0;
      engine_->Drop(ref);
    }
  }
  // A record that existed just for its pin count goes here.
  Prune(object);
}

// Cuts the context's wrappers and groups off from their native objects. The heap objects may live
// on, but without the pointer they lead nowhere.
void DuktapeWrappers::DisposeContext(DuktapeContext* context) {
  auto it = by_context_.find(context->id());
  if (it == by_context_.end()) {
    return;
  }
  // Works from a copy, with the context's set already gone, so pruning cannot disturb the walk.
  const std::vector<ScriptWrappable*> objects(it->second.begin(),
                                              it->second.end());
  by_context_.erase(it);
  {
    BusyScope busy(&busy_);
    duk_context* ctx = engine_->thread();
    for (ScriptWrappable* object : objects) {
      Entry* entry = Find(object, context->id());
      if (!entry) {
        continue;
      }
      if (entry->pin_ref) {
        const uint32_t ref = entry->pin_ref;
        entry->pin_ref = 0;
        engine_->Drop(ref);
      }
      // Inert for whatever script still holds them (another frame), and
      // for their finalizers.
      void* holder = entry->holder;
      void* group = entry->group;
      RunProtected(ctx, 0, [holder, group](duk_context* c) {
        for (void* carrier : {holder, group}) {
          if (carrier) {
            duk_push_heapptr(c, carrier);
            // With the key gone, a finalizer that runs later finds no object and returns, so the
            // reference queued below is not queued twice.
            duk_del_prop_string(c, -1, kObjectKey);
            duk_pop(c);
          }
        }
        duk_push_true(c);
      });
      duk_pop(ctx);
      if (holder) {
        entry->wrapper = nullptr;
        entry->holder = nullptr;
        entry->member_of = nullptr;
        Collected(object);
      }
      // Wrapper and group each took a reference. An object that is wrapped and is also a root is
      // therefore queued twice, once for each.
      if (group) {
        entry->group = nullptr;
        Collected(object);
      }
    }
    void* global = context->global();
    if (global) {
      RunProtected(ctx, 0, [global](duk_context* c) {
        duk_push_heapptr(c, global);
        // Lets go of the groups kept by PushGroup(), which can now be collected.
        duk_del_prop_string(c, -1, kKeptGroupsKey);
      });
      duk_pop(ctx);
    }
  }
  // Outside the block on purpose: with the scope still alive this would return at once.
  ReleaseCollected();
}

// Removes entries that have become empty, then the record if nothing needs it. It leaves the
// object's reference count alone.
void DuktapeWrappers::Prune(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record) {
    return;
  }
  std::erase_if(record->entries, [this, object](const auto& entry) {
    if (!entry->Empty()) {
      return false;
    }
    auto it = by_context_.find(entry->context_id);
    // DisposeContext() has removed the set beforehand, so it may be missing.
    if (it != by_context_.end()) {
      it->second.erase(object);
      if (it->second.empty()) {
        by_context_.erase(it);
      }
    }
    return true;
  });
  if (record->entries.empty() && record->pins == 0) {
    object->set_engine_wrappers(nullptr);
    delete record;
  }
}

void DuktapeWrappers::ReleaseCollected() {
  if (busy_) {
    return;  // The operation under way calls again when it is done.
  }
  while (!collected_.empty()) {
    // The queue is swapped out because releasing an object may queue others, which the outer loop
    // then takes. An object queued twice is pruned twice before its first Release(); the second
    // prune finds less or nothing to do.
    std::vector<ScriptWrappable*> batch;
    batch.swap(collected_);
    for (ScriptWrappable* object : batch) {
      Prune(object);
    }
    // Records first: an object released here may be destroyed.
    for (ScriptWrappable* object : batch) {
      object->Release();
    }
  }
}

// Matches by holder address, so an object that merely inherits the pointer gives false. The entry
// is blanked but not erased, since a finalizer can run while a caller is walking the entries.
bool DuktapeWrappers::WrapperFinalized(ScriptWrappable* object, void* holder) {
  Record* record = RecordOf(object);
  if (!record) {
    return false;
  }
  for (const auto& entry : record->entries) {
    if (entry->holder == holder) {
      entry->wrapper = nullptr;
      entry->holder = nullptr;
      entry->member_of = nullptr;
      Collected(object);
      return true;
    }
  }
  return false;
}

// Does for the root's group what WrapperFinalized() does for a wrapper. The entry may still
// describe a live wrapper, so only |group| is cleared.
bool DuktapeWrappers::GroupFinalized(ScriptWrappable* root, void* group) {
  Record* record = RecordOf(root);
  if (!record) {
    return false;
  }
  for (const auto& entry : record->entries) {
    if (entry->group == group) {
      entry->group = nullptr;
      Collected(root);
      return true;
    }
  }
  return false;
}

// static
duk_ret_t DuktapeWrappers::FinalizeWrapper(duk_context* ctx) {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  // Without a live engine there are no records to consult, and the finalizer does nothing.
  ScriptWrappable* object = engine ? HiddenObject(ctx, 0) : nullptr;
  if (!object) {
    return 0;
  }
  // Whatever rescues it afterwards finds an inert object; an object that
  // only inherits the pointer (and the finalizer) finds no entry.
  if (engine->wrappers().WrapperFinalized(object, duk_get_heapptr(ctx, 0))) {
    // Also makes a second run harmless: if the object is rescued and finalized again, no pointer
    // is found and nothing more is queued.
    duk_del_prop_string(ctx, 0, kObjectKey);
  }
  return 0;
}

// static
duk_ret_t DuktapeWrappers::FinalizeGroup(duk_context* ctx) {
  DuktapeScriptEngine* engine = DuktapeScriptEngine::Live();
  ScriptWrappable* root = engine ? HiddenObject(ctx, 0) : nullptr;
  if (root &&
      engine->wrappers().GroupFinalized(root, duk_get_heapptr(ctx, 0))) {
    // Removed only after a match, so the group's reference to its root is queued once.
    duk_del_prop_string(ctx, 0, kObjectKey);
  }
  return 0;
}

}  // namespace velto::renderer
