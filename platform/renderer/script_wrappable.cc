/*
 * Counts references to a native object, ends its life through an overridable hook when none is
 * left, and passes group changes on to the current engine.
 */
#include "platform/renderer/script_wrappable.h"

#include <cstdlib>

#include "platform/renderer/script_engine.h"

namespace velto::renderer {

ScriptWrappable::~ScriptWrappable() {
  // An engine still pointing here would reach freed memory later.
  if (engine_wrappers_) {
    std::abort();
  }
}

void ScriptWrappable::WrapperGroupChanged() {
  if (!engine_wrappers_) {
    return;
  }
  if (ScriptEngine* engine = ScriptEngine::Current()) {
    engine->MoveToWrapperGroup(this);
  }
}

bool ScriptWrappable::Release() const {
  if (--ref_count_ != 0) {
    return false;
  }
  // This may delete the object, so no member can be touched afterwards.
  LastReferenceReleased();
  return true;
}

void ScriptWrappable::LastReferenceReleased() const {
  delete this;
}

}  // namespace velto::renderer
