// A std::mutex that clang's thread-safety analysis knows as a capability,
// and the scoped lock that holds it.
#ifndef PLATFORM_COMMON_MUTEX_H_
#define PLATFORM_COMMON_MUTEX_H_

#include <mutex>

#include "platform/common/thread_annotations.h"

namespace velto {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }
  // Tries |spins| times before it sleeps on the lock: cheaper, when the
  // holder lets go within a few instructions, than being woken.
  void LockSpinning(int spins) ACQUIRE() {
    for (int i = 0; i < spins; ++i) {
      if (mutex_.try_lock())
        return;
    }
    mutex_.lock();
  }

 private:
  friend class ConditionVariable;
  std::mutex mutex_;
};

// Holds |mutex| for its scope; Unlock and Lock let go of it for a stretch.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex* mutex, int spins = 0) ACQUIRE(mutex)
      : mutex_(mutex) {
    mutex_->LockSpinning(spins);
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  ~MutexLock() RELEASE() {
    if (held_)
      mutex_->Unlock();
  }

  void Unlock() RELEASE() {
    held_ = false;
    mutex_->Unlock();
  }
  void Lock(int spins = 0) ACQUIRE() {
    mutex_->LockSpinning(spins);
    held_ = true;
  }

 private:
  Mutex* const mutex_;
  bool held_ = true;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_MUTEX_H_
