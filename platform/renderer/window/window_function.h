// A function of the window API as page script sees it: runs its body while
// the document's API lives and does nothing once it has shut down.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_FUNCTION_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_FUNCTION_H_

#include <functional>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"

namespace velto::renderer {

class WindowCore;

class WindowFunction : public CefV8Handler {
 public:
  // What the call returns; null reads as undefined.
  using Body =
      std::function<CefRefPtr<CefV8Value>(CefRefPtr<CefV8Value> receiver,
                                          const CefV8ValueList& arguments)>;

  // A function named |name| in the current context.
  static CefRefPtr<CefV8Value> Create(WeakPtr<WindowCore> core,
                                      const CefString& name,
                                      Body body);

  WindowFunction(const WindowFunction&) = delete;
  WindowFunction& operator=(const WindowFunction&) = delete;

  // CefV8Handler methods:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  WindowFunction(WeakPtr<WindowCore> core, Body body);
  ~WindowFunction() override = default;

  const WeakPtr<WindowCore> core_;
  const Body body_;

  IMPLEMENT_REFCOUNTING(WindowFunction);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_FUNCTION_H_
