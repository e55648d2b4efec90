// A move-only callable that runs at most once: it may own what it captures
// (a std::function must be copyable, so it cannot hold a unique_ptr), and a
// second Run is a fault that std::move makes visible at the call.
#ifndef PLATFORM_COMMON_ONCE_CALLBACK_H_
#define PLATFORM_COMMON_ONCE_CALLBACK_H_

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

namespace velto {

template <typename Signature>
class OnceCallback;

template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
 public:
  OnceCallback() = default;
  OnceCallback(std::nullptr_t) {}  // NOLINT: converts like a pointer
  template <typename F,
            typename = std::enable_if_t<
                !std::is_same_v<std::decay_t<F>, OnceCallback> &&
                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  OnceCallback(F&& f)  // NOLINT: converts like std::function
      : callable_(
            std::make_unique<Holder<std::decay_t<F>>>(std::forward<F>(f))) {}

  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;

  explicit operator bool() const { return callable_ != nullptr; }

  // Empties the callback, then runs what it held: whatever that owns is
  // released when the call returns.
  R Run(Args... args) && {
    if (!callable_)
      std::abort();
    std::unique_ptr<Callable> callable = std::move(callable_);
    return callable->Call(std::forward<Args>(args)...);
  }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual R Call(Args... args) = 0;
  };
  template <typename F>
  struct Holder : Callable {
    explicit Holder(F f) : f(std::move(f)) {}
    R Call(Args... args) override {
      return static_cast<R>(f(std::forward<Args>(args)...));
    }
    F f;
  };

  std::unique_ptr<Callable> callable_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_ONCE_CALLBACK_H_
