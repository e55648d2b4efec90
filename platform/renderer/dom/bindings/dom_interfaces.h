// Every interface of the DOM that a document's global shows, for
// ScriptEngine::ExposeInterfaces(): one line each in dom_interfaces.cc.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_DOM_INTERFACES_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_DOM_INTERFACES_H_

#include <span>

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

std::span<const ScriptInterface* const> DomInterfaces();

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_DOM_INTERFACES_H_
