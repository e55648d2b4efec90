// Duktape reports errors by longjmp(), which must never cross a C++ frame
// that owns anything: every Duktape call that can throw runs inside one of
// these, whose body keeps only references and trivial locals.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_PROTECTED_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_PROTECTED_H_

#include <duktape.h>

#include <type_traits>

namespace velto::renderer {

// Runs |body| on |ctx|, which takes the top |arguments| values. Duktape
// runs it in the caller's own stack frame, so |body| finds them at the top,
// never at index 0. It leaves exactly one value in their place: the value
// |body| pushed last, or the error it threw. True when it did not throw.
template <typename Body>
bool RunProtected(duk_context* ctx, duk_idx_t arguments, Body&& body) {
  using BodyType = std::remove_reference_t<Body>;
  auto trampoline = [](duk_context* c, void* udata) -> duk_ret_t {
    (*static_cast<BodyType*>(udata))(c);
    return 1;
  };
  return duk_safe_call(ctx, trampoline, &body, arguments, 1) ==
         DUK_EXEC_SUCCESS;
}

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_PROTECTED_H_
