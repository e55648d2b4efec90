// Indexed and named properties of an interface's instances (NodeList's
// list[0], DOMStringMap's dataset.fooBar, HTMLFormElement's form.elementName)
// as V8 interceptors, with WebIDL's rules for legacy platform objects: an
// unsupported index is no own property; a named property does not hide the
// prototype chain's members unless the interface overrides built-ins, and
// never hides an own property.
#ifndef PLATFORM_RENDERER_V8_V8_PROPERTY_INTERCEPTORS_H_
#define PLATFORM_RENDERER_V8_V8_PROPERTY_INTERCEPTORS_H_

#include <v8.h>

#include "platform/renderer/script_interface.h"

namespace velto::renderer {

// Installs on |instance| the interceptors of what |interface|'s instances
// have (ScriptInterface::EffectiveIndexed() and EffectiveNamed()); nothing
// when they have neither.
void InstallPropertyInterceptors(v8::Isolate* isolate,
                                 v8::Local<v8::ObjectTemplate> instance,
                                 const ScriptInterface& interface);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_PROPERTY_INTERCEPTORS_H_
