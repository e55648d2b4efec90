// DOMStringMap (an element's dataset): its data- attributes as named
// properties that script reads, sets and deletes, over the prototype
// chain's own names ([LegacyOverrideBuiltIns]).
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_DOM_STRING_MAP_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_DOM_STRING_MAP_BINDING_H_

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

extern const ScriptInterface kDomStringMapInterface;

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_DOM_STRING_MAP_BINDING_H_
