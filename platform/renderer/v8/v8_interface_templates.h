// The V8 side of script_interface.h: one FunctionTemplate per interface per
// isolate, made the first time script reaches the interface, whose
// functions call the interface's natives; and the exposed interfaces on
// each context's global, made in a context when its script first reads
// one (from then on a data property of the global the page may replace).
#ifndef PLATFORM_RENDERER_V8_V8_INTERFACE_TEMPLATES_H_
#define PLATFORM_RENDERER_V8_V8_INTERFACE_TEMPLATES_H_

#include <v8.h>

#include <span>
#include <string>
#include <unordered_map>

#include "platform/renderer/script_interface.h"

namespace velto::renderer {

class V8InterfaceTemplates {
 public:
  explicit V8InterfaceTemplates(v8::Isolate* isolate);
  V8InterfaceTemplates(const V8InterfaceTemplates&) = delete;
  V8InterfaceTemplates& operator=(const V8InterfaceTemplates&) = delete;

  // For the contexts made from now on.
  void SetExposed(std::span<const ScriptInterface* const> interfaces);
  // Makes the exposed interfaces reachable from a new context's global, as
  // own properties of it once script first reads them. False when V8
  // failed.
  bool InstallOnGlobal(v8::Local<v8::Context> context);

  // |interface|'s template, made with its ancestors' on first use.
  v8::Local<v8::FunctionTemplate> Get(const ScriptInterface& interface);
  // Empty when never made, and then no instance of it exists.
  v8::Local<v8::FunctionTemplate> Find(const ScriptInterface& interface);
  // The interface object in |context|, which V8 makes once per context.
  v8::MaybeLocal<v8::Function> InterfaceObject(
      v8::Local<v8::Context> context,
      const ScriptInterface& interface);
  // A fresh instance of |interface| in |context|, not yet a wrapper.
  v8::MaybeLocal<v8::Object> NewInstance(v8::Local<v8::Context> context,
                                         const ScriptInterface& interface);

 private:
  v8::Local<v8::FunctionTemplate> Build(const ScriptInterface& interface);

  static void Construct(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void CallOperation(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void CallStaticOperation(
      const v8::FunctionCallbackInfo<v8::Value>& info);
  static void GetAttribute(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void SetAttribute(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void GetExposedInterface(
      v8::Local<v8::Name> name,
      const v8::PropertyCallbackInfo<v8::Value>& info);

  v8::Isolate* const isolate_;
  std::unordered_map<const ScriptInterface*, v8::Global<v8::FunctionTemplate>>
      templates_;
  std::unordered_map<std::string, const ScriptInterface*> exposed_;
  // What every context's global inherits the exposed interfaces from.
  v8::Global<v8::ObjectTemplate> exposed_holder_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_INTERFACE_TEMPLATES_H_
