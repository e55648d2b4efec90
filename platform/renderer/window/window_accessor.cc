/*
 * Routes a script's read or write of an API property to the C++ closure registered under its name.
 * Add fills the map, and Get and Set look the name up through Find, which finds nothing once the
 * core is gone or has lost its host. A closure can therefore count on a live host when it starts,
 * though not after it has run page code.
 */
#include "platform/renderer/window/window_accessor.h"

#include <utility>

#include "platform/common/thread_check.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {

WindowAccessor::WindowAccessor(WeakPtr<WindowCore> core)
    : core_(std::move(core)) {}

void WindowAccessor::Add(const CefString& name, Getter getter, Setter setter) {
  properties_[name] = Property{std::move(getter), std::move(setter)};
}

const WindowAccessor::Property* WindowAccessor::Find(
    const CefString& name) const {
  if (!core_ || !core_->host()) {
    return nullptr;
  }
  auto it = properties_.find(name);
  return it == properties_.end() ? nullptr : &it->second;
}

bool WindowAccessor::Get(const CefString& name,
                         CefRefPtr<CefV8Value> object,
                         CefRefPtr<CefV8Value>& retval,
                         CefString& /*exception*/) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  if (const Property* property = Find(name)) {
    retval = property->getter(std::move(object));
  }
  return true;
}

bool WindowAccessor::Set(const CefString& name,
                         CefRefPtr<CefV8Value> object,
                         CefRefPtr<CefV8Value> value,
                         CefString& /*exception*/) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  const Property* property = Find(name);
  // A property added without a setter swallows the write: nothing runs, no error is raised, and
  // the access still counts as handled.
  if (property && property->setter) {
    property->setter(std::move(object), std::move(value));
  }
  return true;
}

}  // namespace velto::renderer
