/*
 * Maps native objects to their script wrappers in each context and settles lifetimes between
 * reference counts and V8's collector. A wrapper handle and a group handle each account for one
 * reference to their native object. When V8 collects either, the weak callback only queues that
 * reference; a later pass prunes the emptied bookkeeping and then drops it. Group and wrappers
 * point at each other inside the V8 heap, so script that reaches one member keeps the others. Code
 * that fills or moves entries raises a busy flag, because its V8 allocations can start a
 * collection halfway through.
 */
#include "platform/renderer/v8/v8_wrappers.h"

#include <algorithm>
#include <utility>

#include "platform/renderer/v8/v8_script_engine.h"
#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

// One object's wrapper in one context, and its group object there when the
// object is a group's root.
struct V8Wrappers::Entry {
  Entry(V8Wrappers* wrappers, ScriptWrappable* owner, int context_id)
      : wrappers(wrappers), owner(owner), context_id(context_id) {}

  // A root can have a group here without a wrapper, and a non-root a wrapper without a group, so
  // both handles must be gone before the entry may be dropped.
  bool Empty() const { return wrapper.IsEmpty() && group.IsEmpty(); }

  V8Wrappers* const wrappers;
  ScriptWrappable* const owner;
  const int context_id;
  const ScriptInterface* interface = nullptr;
  // The wrapper's key in its group object.
  uint32_t wrapper_id = 0;
  // Weak unless pinned; each holds a reference to |owner|.
  v8::Global<v8::Object> wrapper;
  v8::Global<v8::Object> group;
};

// What ScriptWrappable::engine_wrappers() points to. Entries are reached by
// pointer from V8's weak callbacks, so each has its own allocation.
struct V8Wrappers::Record {
  std::vector<std::unique_ptr<Entry>> entries;
  // Counts nested Pin() calls for the object in all contexts; a nonzero count also keeps a record
  // that has no entries.
  int pins = 0;
};

namespace {

// Private::New() makes a distinct key on each call, whatever the name, so the property is reached
// only through the Global kept here. The local scope lets the constructor call this without one of
// its own.
v8::Global<v8::Private> MakeKey(v8::Isolate* isolate, const char* name) {
  v8::HandleScope handle_scope(isolate);
  return v8::Global<v8::Private>(
      isolate, v8::Private::New(isolate, ToV8String(isolate, name)));
}

// A script object with no prototype, which nothing but us reaches.
v8::Local<v8::Object> NewBareObject(v8::Isolate* isolate) {
  return v8::Object::New(isolate, v8::Null(isolate), nullptr, nullptr, 0);
}

uint32_t NextId(uint32_t* counter) {
  // Ids serve as indexed properties of bare objects. For example, a counter at 0xFFFFFFFE steps to
  // 0xFFFFFFFF and is set to 1 instead.
  if (++*counter == 0 || *counter == 0xFFFFFFFFu) {
    *counter = 1;  // 0 means none; 2^32 - 1 is no array index.
  }
  return *counter;
}

// While set, collected objects wait: an entry being filled in may look
// empty.
class BusyScope {
 public:
  explicit BusyScope(bool* busy) : busy_(busy), outer_(*busy) { *busy_ = true; }
  // Restores the earlier value rather than false, so the end of an inner scope leaves an outer one
  // in force.
  ~BusyScope() { *busy_ = outer_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool* const busy_;
  const bool outer_;
};

}  // namespace

V8Wrappers::V8Wrappers(v8::Isolate* isolate)
    : isolate_(isolate),
      group_key_(MakeKey(isolate, "velto.wrapper_group")),
      held_key_(MakeKey(isolate, "velto.held_values")),
      kept_groups_key_(MakeKey(isolate, "velto.kept_groups")) {}

V8Wrappers::~V8Wrappers() {
  ReleaseCollected();
}

// static
ScriptWrappable* V8Wrappers::ObjectOf(v8::Local<v8::Object> wrapper) {
  // Script may pass in an object of another kind; reading a field it does not have would be
  // invalid, so the count is checked first.
  if (wrapper->InternalFieldCount() != kFieldCount) {
    return nullptr;
  }
  return static_cast<ScriptWrappable*>(
      wrapper->GetAlignedPointerFromInternalField(kObjectField));
}

// static
V8Wrappers::Record* V8Wrappers::RecordOf(ScriptWrappable* object) {
  return static_cast<Record*>(object->engine_wrappers());
}

// Finds the entry by a linear search over the object's contexts. A created entry starts out empty,
// which is just what Prune() deletes, so callers that create one hold a BusyScope until a handle
// is in it.
V8Wrappers::Entry* V8Wrappers::EntryFor(ScriptWrappable* object,
                                        int context_id,
                                        bool create) {
  Record* record = RecordOf(object);
  if (!record) {
    if (!create) {
      return nullptr;
    }
    record = new Record();
    object->set_engine_wrappers(record);
  }
  for (const auto& entry : record->entries) {
    if (entry->context_id == context_id) {
      return entry.get();
    }
  }
  if (!create) {
    return nullptr;
  }
  record->entries.push_back(std::make_unique<Entry>(this, object, context_id));
  // Kept in step with the record: Prune() takes the object out of this set when it drops the
  // entry. The set holds bare pointers and no reference of its own.
  by_context_[context_id].insert(object);
  return record->entries.back().get();
}

v8::Local<v8::Object> V8Wrappers::Find(int context_id,
                                       ScriptWrappable* object) {
  Entry* entry = EntryFor(object, context_id, /*create=*/false);
  if (!entry || entry->wrapper.IsEmpty()) {
    return {};
  }
  return entry->wrapper.Get(isolate_);
}

void V8Wrappers::Attach(v8::Local<v8::Context> context,
                        int context_id,
                        ScriptWrappable* object,
                        const ScriptInterface& interface,
                        v8::Local<v8::Object> instance) {
  // GroupFor() can add an empty entry for the root and then allocate in V8. A collection at that
  // point must not lead to ReleaseCollected() pruning the entry while it is still in use.
  BusyScope busy(&busy_);
  instance->SetAlignedPointerInInternalField(
      kInterfaceField, const_cast<ScriptInterface*>(&interface));
  instance->SetAlignedPointerInInternalField(kObjectField, object);
  v8::Local<v8::Object> group =
      GroupFor(context, context_id, object->GetWrapperGroupRoot());
  Entry* entry = EntryFor(object, context_id, /*create=*/true);
  entry->interface = &interface;
  entry->wrapper_id = NextId(&next_wrapper_id_);
  entry->wrapper.Reset(isolate_, instance);
  // The wrapper's own reference, given back through Collected() once the handle is reset, either
  // by the collector or by DisposeContext().
  object->AddRef();
  WatchWrapper(entry);
  // Both directions are needed: the private leads from the wrapper to its group, and the indexed
  // property leads from the group to this and the other wrappers.
  instance->SetPrivate(context, group_key_.Get(isolate_), group)
      .FromMaybe(false);
  group->Set(context, entry->wrapper_id, instance).FromMaybe(false);
}

v8::Local<v8::Object> V8Wrappers::GroupFor(v8::Local<v8::Context> context,
                                           int context_id,
                                           ScriptWrappable* root) {
  Entry* entry = EntryFor(root, context_id, /*create=*/true);
  if (!entry->group.IsEmpty()) {
    return entry->group.Get(isolate_);
  }
  v8::Local<v8::Object> group = NewBareObject(isolate_);
  entry->group.Reset(isolate_, group);
  // Weak, so this handle does not keep the group; the wrappers' privates do. Until the caller
  // links a wrapper, only the local handle holds a new group.
  entry->group.SetWeak(entry, &V8Wrappers::OnGroupCollected,
                       v8::WeakCallbackType::kParameter);
  // Separate from the wrapper's reference: a root with both a wrapper and a group in one context
  // is referenced twice, and is queued twice when both go.
  root->AddRef();
  if (root->KeepsWrapperGroupAlive()) {
    // Held by the global until the context is disposed.
    v8::Local<v8::Object> global = context->Global();
    v8::Local<v8::Private> key = kept_groups_key_.Get(isolate_);
    v8::Local<v8::Value> kept;
    if (!global->GetPrivate(context, key).ToLocal(&kept) || !kept->IsObject()) {
      kept = NewBareObject(isolate_);
      global->SetPrivate(context, key, kept).FromMaybe(false);
    }
    kept.As<v8::Object>()
        ->Set(context, NextId(&next_wrapper_id_), group)
        .FromMaybe(false);
  }
  return group;
}

void V8Wrappers::WatchWrapper(Entry* entry) {
  // Pin() may have come before the wrapper existed. The new handle then stays strong, and Unpin()
  // calls here again when the count reaches zero.
  if (RecordOf(entry->owner)->pins > 0) {
    return;  // Strong until unpinned.
  }
  entry->wrapper.SetWeak(entry, &V8Wrappers::OnWrapperCollected,
                         v8::WeakCallbackType::kParameter);
}

// Called after the object's root has changed; rehangs its wrapper in each context where it has
// one. Values held on the wrapper move along, since they hang from the wrapper and not from the
// group.
void V8Wrappers::MoveToGroup(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record) {
    return;
  }
  BusyScope busy(&busy_);
  v8::HandleScope handle_scope(isolate_);
  ScriptWrappable* root = object->GetWrapperGroupRoot();
  // GroupFor() may add entries to this very record (when the object is the
  // new root); the ones there now are what moves.
  std::vector<Entry*> entries;
  for (const auto& entry : record->entries) {
    entries.push_back(entry.get());
  }
  for (Entry* entry : entries) {
    if (entry->wrapper.IsEmpty()) {
      continue;
    }
    v8::Local<v8::Object> wrapper = entry->wrapper.Get(isolate_);
    v8::Local<v8::Context> context;
    if (!wrapper->GetCreationContext().ToLocal(&context)) {
      continue;
    }
    v8::Context::Scope context_scope(context);
    v8::Local<v8::Object> group = GroupFor(context, entry->context_id, root);
    v8::Local<v8::Private> key = group_key_.Get(isolate_);
    v8::Local<v8::Value> old_group;
    if (!wrapper->GetPrivate(context, key).ToLocal(&old_group) ||
        old_group->StrictEquals(group)) {
      continue;
    }
    // Into the new group before out of the old one, so the wrapper is never
    // without a group.
    group->Set(context, entry->wrapper_id, wrapper).FromMaybe(false);
    wrapper->SetPrivate(context, key, group).FromMaybe(false);
    if (old_group->IsObject()) {
      old_group.As<v8::Object>()
          ->Delete(context, entry->wrapper_id)
          .FromMaybe(false);
    }
  }
}

// Stores the value in a bare object hung from the owner's wrapper, not in a Global. A value that
// refers back to the wrapper is thus an ordinary cycle that V8 can collect. Returns 0 when the
// owner has no wrapper in this context or the store fails.
uint32_t V8Wrappers::HoldValue(v8::Local<v8::Context> context,
                               int context_id,
                               ScriptWrappable* owner,
                               v8::Local<v8::Value> value) {
  Entry* entry = EntryFor(owner, context_id, /*create=*/false);
  if (!entry || entry->wrapper.IsEmpty()) {
    return 0;
  }
  v8::Local<v8::Object> wrapper = entry->wrapper.Get(isolate_);
  v8::Local<v8::Private> key = held_key_.Get(isolate_);
  v8::Local<v8::Value> held;
  if (!wrapper->GetPrivate(context, key).ToLocal(&held) || !held->IsObject()) {
    held = NewBareObject(isolate_);
    if (!wrapper->SetPrivate(context, key, held).FromMaybe(false)) {
      return 0;
    }
  }
  // One counter serves all owners and contexts, which is why lookup and release need only the
  // owner and the id, and try each of its wrappers in turn.
  const uint32_t id = NextId(&next_hold_id_);
  if (!held.As<v8::Object>()->Set(context, id, value).FromMaybe(false)) {
    return 0;
  }
  return id;
}

v8::Local<v8::Value> V8Wrappers::GetHeldValue(ScriptWrappable* owner,
                                              uint32_t id,
                                              v8::Local<v8::Context>* context) {
  Record* record = RecordOf(owner);
  if (!record || id == 0) {
    return {};
  }
  for (const auto& entry : record->entries) {
    if (entry->wrapper.IsEmpty()) {
      continue;
    }
    v8::Local<v8::Object> wrapper = entry->wrapper.Get(isolate_);
    v8::Local<v8::Context> creation;
    v8::Local<v8::Value> held;
    v8::Local<v8::Value> value;
    // Has() tells a held undefined from an id that is absent, for which Get() would also give
    // undefined. |context| is written only when the value is found.
    if (wrapper->GetCreationContext().ToLocal(&creation) &&
        wrapper->GetPrivate(creation, held_key_.Get(isolate_)).ToLocal(&held) &&
        held->IsObject() &&
        held.As<v8::Object>()->Has(creation, id).FromMaybe(false) &&
        held.As<v8::Object>()->Get(creation, id).ToLocal(&value)) {
      *context = creation;
      return value;
    }
  }
  return {};
}

void V8Wrappers::ReleaseHeldValue(ScriptWrappable* owner, uint32_t id) {
  Record* record = RecordOf(owner);
  if (!record || id == 0) {
    return;
  }
  for (const auto& entry : record->entries) {
    if (entry->wrapper.IsEmpty()) {
      continue;
    }
    v8::Local<v8::Object> wrapper = entry->wrapper.Get(isolate_);
    v8::Local<v8::Context> creation;
    v8::Local<v8::Value> held;
    if (wrapper->GetCreationContext().ToLocal(&creation) &&
        wrapper->GetPrivate(creation, held_key_.Get(isolate_)).ToLocal(&held) &&
        held->IsObject()) {
      // Only one wrapper holds the id; on the others the delete finds nothing and changes nothing.
      held.As<v8::Object>()->Delete(creation, id).FromMaybe(false);
    }
  }
}

// Makes the wrappers strong, and through their group privates keeps the whole group reachable.
// Pins nest: after two calls, the first Unpin() changes nothing. No reference is taken on the
// object itself, so one without a wrapper is not kept alive by this.
void V8Wrappers::Pin(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record) {
    record = new Record();
    object->set_engine_wrappers(record);
  }
  if (record->pins++ > 0) {
    return;
  }
  for (const auto& entry : record->entries) {
    if (!entry->wrapper.IsEmpty()) {
      entry->wrapper.ClearWeak();
    }
  }
}

void V8Wrappers::Unpin(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record || record->pins == 0) {
    return;
  }
  if (--record->pins > 0) {
    return;
  }
  for (const auto& entry : record->entries) {
    if (!entry->wrapper.IsEmpty()) {
      WatchWrapper(entry.get());
    }
  }
  // Pin() may have created a record for an object that never got a wrapper; with the count at zero
  // it can go.
  Prune(object);
}

void V8Wrappers::DisposeContext(v8::Local<v8::Context> context,
                                int context_id) {
  auto it = by_context_.find(context_id);
  if (it == by_context_.end()) {
    return;
  }
  // Copied out because the set goes away with the erase below. Prune() later finds no set for this
  // context and skips that step.
  const std::vector<ScriptWrappable*> objects(it->second.begin(),
                                              it->second.end());
  by_context_.erase(it);
  {
    BusyScope busy(&busy_);
    v8::HandleScope handle_scope(isolate_);
    for (ScriptWrappable* object : objects) {
      Entry* entry = EntryFor(object, context_id, /*create=*/false);
      if (!entry) {
        continue;
      }
      if (!entry->wrapper.IsEmpty()) {
        // Inert for whatever script still holds it (another frame).
        entry->wrapper.Get(isolate_)->SetAlignedPointerInInternalField(
            kObjectField, nullptr);
        // Resetting the handle also cancels its weak callback, so the reference is queued once
        // only. This applies to pinned wrappers too.
        entry->wrapper.Reset();
        Collected(object);
      }
      if (!entry->group.IsEmpty()) {
        entry->group.Reset();
        Collected(object);
      }
    }
    if (!context.IsEmpty()) {
      // Cuts the link from the global to the groups kept for the context's lifetime, so V8 can
      // collect them even if something still holds the global.
      context->Global()
          ->DeletePrivate(context, kept_groups_key_.Get(isolate_))
          .FromMaybe(false);
    }
  }
  // Has to come after the inner block: with the busy flag still set by it, this call would return
  // without releasing anything.
  ReleaseCollected();
}

void V8Wrappers::Collected(ScriptWrappable* object) {
  collected_.push_back(object);
}

// Safe to repeat for one object: a second call finds no record and returns. An entry that was
// given a new wrapper after the old one was collected is not empty and stays.
void V8Wrappers::Prune(ScriptWrappable* object) {
  Record* record = RecordOf(object);
  if (!record) {
    return;
  }
  std::erase_if(record->entries, [this, object](const auto& entry) {
    if (!entry->Empty()) {
      return false;
    }
    auto it = by_context_.find(entry->context_id);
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

void V8Wrappers::ReleaseCollected() {
  if (busy_) {
    return;  // The operation under way calls again when it is done.
  }
  while (!collected_.empty()) {
    std::vector<ScriptWrappable*> batch;
    // Swapped out first, because a destructor run by Release() may queue more objects; the outer
    // loop then takes those as a new batch.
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

// static
void V8Wrappers::OnWrapperCollected(const v8::WeakCallbackInfo<Entry>& info) {
  // Inside the collection: only the handle reset, no other V8 call and no
  // native code; the reference waits for ReleaseCollected().
  Entry* entry = info.GetParameter();
  // V8 requires the first-pass callback to reset the handle. From here Find() reports no wrapper,
  // and Attach() may fill the same entry again before the old reference is released.
  entry->wrapper.Reset();
  entry->wrappers->Collected(entry->owner);
  info.SetSecondPassCallback(&V8Wrappers::OnCollectedSecondPass);
}

// static
void V8Wrappers::OnGroupCollected(const v8::WeakCallbackInfo<Entry>& info) {
  Entry* entry = info.GetParameter();
  entry->group.Reset();
  entry->wrappers->Collected(entry->owner);
  info.SetSecondPassCallback(&V8Wrappers::OnCollectedSecondPass);
}

// static
void V8Wrappers::OnCollectedSecondPass(
    const v8::WeakCallbackInfo<Entry>& /*info*/) {
  // The entry may have gone by now; only the engine's list matters.
  if (V8ScriptEngine* engine = V8ScriptEngine::Get()) {
    // Collections queue one such callback per dead handle; the first to run can empty the whole
    // list, and the rest then find nothing to do.
    engine->wrappers().ReleaseCollected();
  }
}

}  // namespace velto::renderer
