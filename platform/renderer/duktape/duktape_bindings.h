// The handlers and accessors that script functions and properties call,
// held here by id: the functions carry only the id, so a call after its
// handler is released finds nothing instead of freed memory.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_BINDINGS_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_BINDINGS_H_

#include <duktape.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class DuktapeBindings {
 public:
  DuktapeBindings() = default;
  DuktapeBindings(const DuktapeBindings&) = delete;
  DuktapeBindings& operator=(const DuktapeBindings&) = delete;
  ~DuktapeBindings();

  // Pushes a function named |name| (|name_cesu8| for Duktape) calling
  // |handler| onto |ctx|; inside RunProtected() only, so every argument is
  // the caller's.
  void PushFunction(duk_context* ctx,
                    int context_id,
                    const CefString& name,
                    const std::string& name_cesu8,
                    const CefRefPtr<CefV8Handler>& handler);
  // Pushes a plain object whose accessor properties go to |accessor|.
  void PushAccessorObject(duk_context* ctx,
                          int context_id,
                          const CefRefPtr<CefV8Accessor>& accessor);
  // Defines |name| (CESU-8) on the object at |object_index| as an accessor
  // property of accessor |id|, with Duktape's |flags|; a read-only one has
  // no setter.
  static void DefineAccessorProperty(duk_context* ctx,
                                     duk_idx_t object_index,
                                     const std::string& name,
                                     uint32_t id,
                                     duk_uint_t flags,
                                     bool read_only);
  // Registers |accessor| for a property of a context's global.
  uint32_t AddGlobalAccessor(int context_id, CefRefPtr<CefV8Accessor> accessor);
  // Accessor id of the object at |index|, 0 if it was made without one.
  static uint32_t AccessorIdOf(duk_context* ctx, duk_idx_t index);

  // Binding id of the function at |index|, 0 for one made by script.
  static uint32_t FunctionIdOf(duk_context* ctx, duk_idx_t index);
  CefRefPtr<CefV8Handler> HandlerOf(uint32_t id) const;
  // Releases what |context_id| made, and what was collected.
  void ReleaseForContext(int context_id);
  // Releases what was collected (held until a point where their
  // destructors may run user code).
  void ReleaseCollected();
  void ReleaseAll();
  size_t HeldHandlerCount() const {
    return functions_.size() + collected_handlers_.size();
  }

 private:
  struct Function {
    int context_id;
    CefString name;
    CefRefPtr<CefV8Handler> handler;
  };
  struct Accessor {
    int context_id;
    CefRefPtr<CefV8Accessor> accessor;
  };

  // Duktape's entry points. No C++ object lives in their frames: they throw
  // by longjmp() after the C++ part has returned.
  static duk_ret_t CallFunction(duk_context* ctx);
  static duk_ret_t GetProperty(duk_context* ctx);
  static duk_ret_t SetProperty(duk_context* ctx);
  static duk_ret_t FinalizeFunction(duk_context* ctx);
  static duk_ret_t FinalizeAccessorObject(duk_context* ctx);
  // The C++ parts: the number of values to return, or -1 with the error to
  // throw on the stack's top.
  static duk_ret_t CallHandler(duk_context* ctx);
  static duk_ret_t CallAccessor(duk_context* ctx, bool set);
  // A finalizer ran: what it held waits for ReleaseCollected().
  void FunctionCollected(uint32_t id);
  void AccessorObjectCollected(uint32_t id);

  uint32_t next_id_ = 0;
  std::unordered_map<uint32_t, Function> functions_;
  std::unordered_map<uint32_t, Accessor> accessors_;
  std::vector<CefRefPtr<CefV8Handler>> collected_handlers_;
  std::vector<CefRefPtr<CefV8Accessor>> collected_accessors_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_BINDINGS_H_
