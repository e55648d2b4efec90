// A pointer that reads null once its object is gone, for asynchronous work
// that may outlive what it calls back into. Single-threaded: the first
// thread that reads a WeakPtr of a factory (or invalidates them) owns the
// ones handed out so far, and every build but Release aborts on a read
// from any other. Those that InvalidateWeakPtrs ended leave the factory
// free again: the next ones belong to whichever thread first reads them. A
// WeakPtr itself may be copied and moved on any thread, so a task can carry
// it to its owner's thread.
#ifndef PLATFORM_COMMON_WEAK_PTR_H_
#define PLATFORM_COMMON_WEAK_PTR_H_

#include <cstddef>
#include <memory>
#include <thread>
#include <utility>

namespace velto {

template <typename T>
class WeakPtrFactory;

namespace internal {

// What a factory and its WeakPtrs share: whether the object still lives.
class WeakFlag {
 public:
  bool IsValid();
  void Invalidate();

 private:
  void CheckThread(const char* function);

  bool valid_ = true;
  std::thread::id owner_;
};

}  // namespace internal

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}  // NOLINT: converts like a pointer

  // Null once the factory is gone or has invalidated its pointers.
  T* get() const { return flag_ && flag_->IsValid() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    flag_.reset();
    ptr_ = nullptr;
  }

 private:
  friend class WeakPtrFactory<T>;
  WeakPtr(std::shared_ptr<internal::WeakFlag> flag, T* ptr)
      : flag_(std::move(flag)), ptr_(ptr) {}

  std::shared_ptr<internal::WeakFlag> flag_;
  T* ptr_ = nullptr;
};

// A member of the object it points to, declared last so that its pointers
// die first, before the other members go.
template <typename T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* owner) : owner_(owner) {}
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;
  ~WeakPtrFactory() { InvalidateWeakPtrs(); }

  WeakPtr<T> GetWeakPtr() {
    if (!flag_)
      flag_ = std::make_shared<internal::WeakFlag>();
    return WeakPtr<T>(flag_, owner_);
  }

  // Every WeakPtr handed out so far reads null; later ones work.
  void InvalidateWeakPtrs() {
    if (!flag_)
      return;
    flag_->Invalidate();
    flag_.reset();
  }

  bool HasWeakPtrs() const { return flag_ && flag_.use_count() > 1; }

 private:
  T* const owner_;
  std::shared_ptr<internal::WeakFlag> flag_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_WEAK_PTR_H_
