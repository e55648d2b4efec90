// base::Bind for member functions of reference-counted objects: the closure
// holds a reference to the receiver until it goes.
#ifndef PLATFORM_INCLUDE_BASE_CEF_BIND_H_
#define PLATFORM_INCLUDE_BASE_CEF_BIND_H_

#include <functional>
#include <tuple>
#include <utility>

#include "include/internal/cef_ptr.h"

namespace base {

using Closure = std::function<void()>;

template <class R, class T, class... Params, class Receiver, class... Args>
Closure Bind(R (T::*method)(Params...), Receiver* receiver, Args&&... args) {
  CefRefPtr<T> keep(receiver);
  return
      [keep, method, bound = std::make_tuple(std::forward<Args>(args)...)]() {
        std::apply([&](const auto&... a) { ((*keep).*method)(a...); }, bound);
      };
}

}  // namespace base

#endif  // PLATFORM_INCLUDE_BASE_CEF_BIND_H_
