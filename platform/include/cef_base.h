// The reference-counting root of every interface and its usual implementation.
#ifndef PLATFORM_INCLUDE_CEF_BASE_H_
#define PLATFORM_INCLUDE_CEF_BASE_H_

#include <atomic>
#include <cstdint>

#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_types_wrappers.h"
#include "include/internal/cef_win.h"

// Interfaces inherit this virtually, so a class that implements several still has one base and one
// count. The methods are const so that references to const objects can be counted too.
class CefBase {
 public:
  virtual void AddRef() const = 0;
  // True means that the object is gone; the caller must not touch it again.
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;

 protected:
  // Protected, so that code holding a CefBase pointer cannot delete it and has to go through
  // Release.
  virtual ~CefBase() = default;
};

// A 32-bit count that starts at 0 and changes only atomically.
class CefRefCount {
 public:
  CefRefCount() = default;
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  // Relaxed order is enough, because a new reference publishes no data.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when the count reached 0.
  bool Release() const {
    // fetch_sub returns the old count, so 1 means this was the last reference. The ordering makes
    // other threads' earlier writes visible before the object is deleted.
    return count_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int32_t> count_{0};
};

// Leaves the class in its private section, and the use supplies the final semicolon.
#define IMPLEMENT_REFCOUNTING(ClassName)          \
 public:                                          \
  void AddRef() const override {                  \
    ref_count_.AddRef();                          \
  }                                               \
  bool Release() const override {                 \
    if (ref_count_.Release()) {                   \
      delete static_cast<const ClassName*>(this); \
      return true;                                \
    }                                             \
    return false;                                 \
  }                                               \
  bool HasOneRef() const override {               \
    return ref_count_.HasOneRef();                \
  }                                               \
                                                  \
 private:                                         \
  CefRefCount ref_count_

// The argument names a class, which parentheses would not.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define DISALLOW_COPY_AND_ASSIGN(ClassName) \
  ClassName(const ClassName&) = delete;     \
  ClassName& operator=(const ClassName&) = delete
// NOLINTEND(bugprone-macro-parentheses)

#endif  // PLATFORM_INCLUDE_CEF_BASE_H_
