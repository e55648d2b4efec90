// Indexed and named properties of an interface's instances in Duktape: the
// wrapper is a Proxy whose traps (get, set, has, deleteProperty, ownKeys)
// answer the supported indices and names from the natives, with WebIDL's
// rules for legacy platform objects (see v8_property_interceptors.h), and
// hand everything else to the target, which carries the expandos. Duktape
// has no getOwnPropertyDescriptor or defineProperty trap: those, and
// hasOwnProperty, see the Proxy's own empty table; and it checks an
// ownKeys result against the target's own properties, so the trap copies
// the virtual keys onto the target for the enumeration and the next trap
// takes them off again.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_PROPERTY_TRAPS_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_PROPERTY_TRAPS_H_

#include <duktape.h>

namespace velto::renderer {

class DuktapePropertyTraps {
 public:
  DuktapePropertyTraps() = default;
  DuktapePropertyTraps(const DuktapePropertyTraps&) = delete;
  DuktapePropertyTraps& operator=(const DuktapePropertyTraps&) = delete;

  // Inside RunProtected(): pushes the handler every such Proxy shares, made
  // once per heap and kept in its stash.
  void PushHandler(duk_context* ctx);

 private:
  static duk_ret_t Get(duk_context* ctx);
  static duk_ret_t Set(duk_context* ctx);
  static duk_ret_t Has(duk_context* ctx);
  static duk_ret_t DeleteProperty(duk_context* ctx);
  static duk_ret_t OwnKeys(duk_context* ctx);

  void* handler_ = nullptr;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_PROPERTY_TRAPS_H_
