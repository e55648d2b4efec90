// The Duktape side of script_interface.h: each interface's prototype and
// interface object, made in a context the first time its script reaches
// them (reading the global's property, or the engine wrapping an object),
// with the C functions that call the interface's natives. The global shows
// each exposed interface as an accessor until first read, when it becomes
// the data property WebIDL has; every accessor of every context shares one
// getter and one setter, so an untouched context costs a property each.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_INTERFACES_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_INTERFACES_H_

#include <duktape.h>

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/renderer/duktape/duktape_context.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer {

class DuktapeInterfaces {
 public:
  DuktapeInterfaces() = default;
  DuktapeInterfaces(const DuktapeInterfaces&) = delete;
  DuktapeInterfaces& operator=(const DuktapeInterfaces&) = delete;

  // For the contexts made from now on.
  void SetExposed(std::span<const ScriptInterface* const> interfaces);
  // Puts the exposed interfaces on a new context's global; false when the
  // heap is out of memory.
  bool InstallOnGlobal(duk_context* ctx, DuktapeContext* context);

  // Inside RunProtected(): push |interface|'s objects in |context|, made
  // (with its ancestors') on first use.
  void PushPrototype(duk_context* ctx,
                     DuktapeContext* context,
                     const ScriptInterface& interface);
  void PushInterfaceObject(duk_context* ctx,
                           DuktapeContext* context,
                           const ScriptInterface& interface);

 private:
  // Inside RunProtected(): the shared accessors and the names' strings.
  void PrepareGlobalAccessors(duk_context* ctx);
  const DuktapeContext::InterfaceObjects& Ensure(
      duk_context* ctx,
      DuktapeContext* context,
      const ScriptInterface& interface);

  // Duktape's entry points; each throws what its C++ part left.
  static duk_ret_t Construct(duk_context* ctx);
  static duk_ret_t CallOperation(duk_context* ctx);
  static duk_ret_t CallStaticOperation(duk_context* ctx);
  static duk_ret_t GetAttribute(duk_context* ctx);
  static duk_ret_t SetAttribute(duk_context* ctx);
  static duk_ret_t GetGlobal(duk_context* ctx);
  static duk_ret_t SetGlobal(duk_context* ctx);

  std::vector<const ScriptInterface*> exposed_;
  // CESU-8 names of the exposed interfaces.
  std::unordered_map<std::string, const ScriptInterface*> exposed_by_name_;
  // Their strings and the shared accessors, in the heap stash.
  std::vector<void*> exposed_keys_;
  void* global_getter_ = nullptr;
  void* global_setter_ = nullptr;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_INTERFACES_H_
