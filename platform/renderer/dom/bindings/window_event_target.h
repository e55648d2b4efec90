// The EventTarget behind a document context's global: what window's
// addEventListener adds to, and where a document's events go after the
// document (its DocumentEventParent). Script sees it as the global itself.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_WINDOW_EVENT_TARGET_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_WINDOW_EVENT_TARGET_H_

#include <utility>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"
#include "platform/renderer/dom/events/event_target.h"

namespace velto::renderer::dom {

class WindowEventTarget : public EventTarget {
 public:
  static CefRefPtr<WindowEventTarget> Create() {
    return CefRefPtr<WindowEventTarget>(new WindowEventTarget());
  }

  // The context's global while the document is the context's; null after.
  const CefRefPtr<CefV8Value>& global() const { return global_; }
  void set_global(CefRefPtr<CefV8Value> global) { global_ = std::move(global); }
  WeakPtr<EventTarget> GetWeakPtr() { return weak_factory_.GetWeakPtr(); }
  // Whether its wrappers are pinned: the listeners they hold must last as
  // long as the document is the context's.
  bool pinned() const { return pinned_; }
  void set_pinned(bool pinned) { pinned_ = pinned; }

  // EventTarget methods:
  bool IsWindow() const override { return true; }
  bool DefaultPassiveValue(std::u16string_view type) const override {
    return type == u"touchstart" || type == u"touchmove" || type == u"wheel" ||
           type == u"mousewheel";
  }

 private:
  WindowEventTarget() = default;
  ~WindowEventTarget() override = default;

  CefRefPtr<CefV8Value> global_;
  bool pinned_ = false;
  WeakPtrFactory<EventTarget> weak_factory_{this};
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_WINDOW_EVENT_TARGET_H_
