// The accessor properties of one object of the window API (the global's
// location, document.title, an XMLHttpRequest's readyState, ...), by name;
// like WindowFunction, inert once the document's API has shut down.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_ACCESSOR_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_ACCESSOR_H_

#include <functional>
#include <map>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"

namespace velto::renderer {

class WindowCore;

class WindowAccessor : public CefV8Accessor {
 public:
  // |object| is the receiver: the instance when the property is inherited.
  using Getter =
      std::function<CefRefPtr<CefV8Value>(CefRefPtr<CefV8Value> object)>;
  using Setter = std::function<void(CefRefPtr<CefV8Value> object,
                                    CefRefPtr<CefV8Value> value)>;

  explicit WindowAccessor(WeakPtr<WindowCore> core);
  WindowAccessor(const WindowAccessor&) = delete;
  WindowAccessor& operator=(const WindowAccessor&) = delete;

  // |name| answers to |getter| and, unless null, |setter|. The caller
  // defines the property on the object made with this accessor.
  void Add(const CefString& name, Getter getter, Setter setter = nullptr);

  // CefV8Accessor methods:
  bool Get(const CefString& name,
           CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval,
           CefString& exception) override;
  bool Set(const CefString& name,
           CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value> value,
           CefString& exception) override;

 private:
  struct Property {
    Getter getter;
    Setter setter;
  };

  ~WindowAccessor() override = default;
  // Null when the document has gone or |name| is unknown.
  const Property* Find(const CefString& name) const;

  const WeakPtr<WindowCore> core_;
  std::map<CefString, Property> properties_;

  IMPLEMENT_REFCOUNTING(WindowAccessor);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_ACCESSOR_H_
