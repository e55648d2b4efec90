// A native object that page script can hold (a DOM node, an event, a
// collection): reference counted on the render thread, with the wrappers
// the engine made for it, one per context that reached it.
#ifndef PLATFORM_RENDERER_SCRIPT_WRAPPABLE_H_
#define PLATFORM_RENDERER_SCRIPT_WRAPPABLE_H_

namespace velto::renderer {

class ScriptWrappable {
 public:
  ScriptWrappable(const ScriptWrappable&) = delete;
  ScriptWrappable& operator=(const ScriptWrappable&) = delete;

  // Render thread only, so the count needs no atomics; CefRefPtr holds it.
  void AddRef() const { ++ref_count_; }
  // True when this was the last reference.
  bool Release() const;
  bool HasOneRef() const { return ref_count_ == 1; }
  bool HasAtLeastOneRef() const { return ref_count_ > 0; }

  // Script that reaches one object of a group can reach all of them (a
  // node's whole tree), so their wrappers live and die together and what
  // a page stored on one survives while any of them is reachable. An
  // object is its own group unless it says otherwise. The group holds its
  // root, as each wrapper holds its object.
  virtual ScriptWrappable* GetWrapperGroupRoot() { return this; }
  // Asked of a group's root: true when each context keeps the group's
  // wrappers until the context is disposed, reachable or not (a live
  // document's tree).
  virtual bool KeepsWrapperGroupAlive() { return false; }
  // GetWrapperGroupRoot() has changed (a subtree moved to another tree):
  // the object's wrappers join the new root's group. Called for each
  // object of what moved; nothing happens for one without wrappers.
  void WrapperGroupChanged();

  // The engine's record of this object's wrappers; null until the first
  // one. Only the engine reads or writes it.
  void* engine_wrappers() const { return engine_wrappers_; }
  void set_engine_wrappers(void* wrappers) { engine_wrappers_ = wrappers; }

 protected:
  ScriptWrappable() = default;
  // A wrapper holds a reference, so none is left when this runs.
  virtual ~ScriptWrappable();

  // The last reference went. Deletes this, unless the object must outlive
  // its references for parts of it that still point at it (a document, for
  // the nodes that something else holds).
  virtual void LastReferenceReleased() const;

 private:
  mutable int ref_count_ = 0;
  void* engine_wrappers_ = nullptr;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_SCRIPT_WRAPPABLE_H_
