// The holder of one reference to a reference-counted object.
#ifndef PLATFORM_INCLUDE_INTERNAL_CEF_PTR_H_
#define PLATFORM_INCLUDE_INTERNAL_CEF_PTR_H_

#include <cstddef>
#include <utility>

// Keeps an object alive by pairing one AddRef with one Release. Copies add a reference, moves hand
// over the existing one, and the destructor drops it; a null pointer skips the counting.
template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // Adds a reference of its own, so wrapping a pointer obtained from release() leaves one too
  // many: a count of 1 becomes 2.
  CefRefPtr(T* p) : ptr_(p) {   // NOLINT(google-explicit-constructor)
    if (ptr_)
      ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.ptr_) {}
  CefRefPtr(CefRefPtr&& r) noexcept : ptr_(std::exchange(r.ptr_, nullptr)) {}
  template <class U>
  CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}  // NOLINT
  template <class U>
  CefRefPtr(CefRefPtr<U>&& r) noexcept  // NOLINT(google-explicit-constructor)
      : ptr_(r.release()) {}
  ~CefRefPtr() {
    if (ptr_)
      ptr_->Release();
  }

  // Taking |r| by value makes the new reference before the old one, swapped into |r|, is released,
  // so self-assignment cannot destroy the object.
  CefRefPtr& operator=(CefRefPtr r) noexcept {
    std::swap(ptr_, r.ptr_);
    return *this;
  }
  CefRefPtr& operator=(std::nullptr_t) {
    // The member is already null when the temporary releases the old object.
    CefRefPtr().swap(*this);
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Gives up the reference without releasing it.
  [[nodiscard]] T* release() { return std::exchange(ptr_, nullptr); }
  void swap(CefRefPtr& r) noexcept { std::swap(ptr_, r.ptr_); }

 private:
  T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const CefRefPtr<T>& a, const CefRefPtr<U>& b) {
  return a.get() == b.get();
}
template <class T>
bool operator==(const CefRefPtr<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}
template <class T, class U>
bool operator==(const CefRefPtr<T>& a, const U* b) {
  return a.get() == b;
}

#endif  // PLATFORM_INCLUDE_INTERNAL_CEF_PTR_H_
