// A std::recursive_mutex that clang's thread-safety analysis knows as a
// capability, for state that a library calls back into while the lock is
// held (WinHTTP may run a status callback inside the call that caused it).
// The analysis sees no re-entry: code of ours takes it once and marks what
// it calls REQUIRES; only the library's calls back take it again.
#ifndef PLATFORM_COMMON_RECURSIVE_MUTEX_H_
#define PLATFORM_COMMON_RECURSIVE_MUTEX_H_

#include <mutex>

#include "platform/common/thread_annotations.h"

namespace velto {

class CAPABILITY("mutex") RecursiveMutex {
 public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class SCOPED_CAPABILITY RecursiveMutexLock {
 public:
  explicit RecursiveMutexLock(RecursiveMutex* mutex) ACQUIRE(mutex)
      : mutex_(mutex) {
    mutex_->Lock();
  }
  RecursiveMutexLock(const RecursiveMutexLock&) = delete;
  RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;
  ~RecursiveMutexLock() RELEASE() { mutex_->Unlock(); }

 private:
  RecursiveMutex* const mutex_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_RECURSIVE_MUTEX_H_
