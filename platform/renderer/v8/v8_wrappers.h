// The wrappers of native objects in V8: at most one per object per context,
// each holding a reference to its object, which holds them weakly (its
// record, ScriptWrappable::engine_wrappers()). A group's wrappers are kept
// together by a group object (a bare script object holding them all, held
// by each through a private), so V8's own collector frees a group whole,
// with whatever its wrappers hold, once script reaches none of them.
#ifndef PLATFORM_RENDERER_V8_V8_WRAPPERS_H_
#define PLATFORM_RENDERER_V8_V8_WRAPPERS_H_

#include <v8.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

class V8Wrappers {
 public:
  // A wrapper's internal fields.
  static constexpr int kInterfaceField = 0;
  static constexpr int kObjectField = 1;
  static constexpr int kFieldCount = 2;

  explicit V8Wrappers(v8::Isolate* isolate);
  // Every context has been disposed by then.
  ~V8Wrappers();
  V8Wrappers(const V8Wrappers&) = delete;
  V8Wrappers& operator=(const V8Wrappers&) = delete;

  // The object behind a wrapper, from its field; null once its context has
  // been disposed.
  static ScriptWrappable* ObjectOf(v8::Local<v8::Object> wrapper);

  // |object|'s wrapper in context |context_id|, or empty.
  v8::Local<v8::Object> Find(int context_id, ScriptWrappable* object);
  // Makes |instance| (a fresh instance of |interface|'s template) the
  // wrapper of |object| in |context|, in the group of its root.
  void Attach(v8::Local<v8::Context> context,
              int context_id,
              ScriptWrappable* object,
              const ScriptInterface& interface,
              v8::Local<v8::Object> instance);
  void MoveToGroup(ScriptWrappable* object);

  uint32_t HoldValue(v8::Local<v8::Context> context,
                     int context_id,
                     ScriptWrappable* owner,
                     v8::Local<v8::Value> value);
  // Empty when not held.
  v8::Local<v8::Value> GetHeldValue(ScriptWrappable* owner,
                                    uint32_t id,
                                    v8::Local<v8::Context>* context);
  void ReleaseHeldValue(ScriptWrappable* owner, uint32_t id);
  void Pin(ScriptWrappable* object);
  void Unpin(ScriptWrappable* object);

  // Releases everything context |context_id| wrapped; its wrappers stay as
  // inert objects for whatever script still holds them.
  void DisposeContext(v8::Local<v8::Context> context, int context_id);
  // Releases the objects of wrappers and groups V8 has collected. Natives'
  // destructors may run, so only where no engine state is half-changed.
  void ReleaseCollected();

 private:
  struct Entry;
  struct Record;

  static void OnWrapperCollected(const v8::WeakCallbackInfo<Entry>& info);
  static void OnGroupCollected(const v8::WeakCallbackInfo<Entry>& info);
  static void OnCollectedSecondPass(const v8::WeakCallbackInfo<Entry>& info);

  static Record* RecordOf(ScriptWrappable* object);
  Entry* EntryFor(ScriptWrappable* object, int context_id, bool create);
  // The group object of |root| in |context|, made when it has none.
  v8::Local<v8::Object> GroupFor(v8::Local<v8::Context> context,
                                 int context_id,
                                 ScriptWrappable* root);
  void WatchWrapper(Entry* entry);
  // Drops |object|'s entries that hold nothing, and its record with them.
  void Prune(ScriptWrappable* object);
  // The reference a dead or dropped wrapper or group held, released later.
  void Collected(ScriptWrappable* object);

  v8::Isolate* const isolate_;
  v8::Global<v8::Private> group_key_;
  v8::Global<v8::Private> held_key_;
  v8::Global<v8::Private> kept_groups_key_;
  uint32_t next_wrapper_id_ = 0;
  uint32_t next_hold_id_ = 0;
  // The objects that have an entry in each context.
  std::unordered_map<int, std::unordered_set<ScriptWrappable*>> by_context_;
  // One reference each, taken from a wrapper or group that went.
  std::vector<ScriptWrappable*> collected_;
  // While an operation changes entries, collected objects wait.
  bool busy_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_WRAPPERS_H_
