// A condition variable over velto::Mutex. Waits take no predicate: a
// predicate is a lambda the analysis cannot see the lock in, so callers loop
// on their condition themselves.
#ifndef PLATFORM_COMMON_CONDITION_VARIABLE_H_
#define PLATFORM_COMMON_CONDITION_VARIABLE_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto {

class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  // Each wait gives |mutex| up while it sleeps and holds it again on return.
  void Wait(Mutex* mutex) REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex->mutex_, std::adopt_lock);
    condition_.wait(lock);
    lock.release();
  }
  // False once |deadline| has passed.
  template <typename Clock, typename Duration>
  bool WaitUntil(Mutex* mutex,
                 const std::chrono::time_point<Clock, Duration>& deadline)
      REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex->mutex_, std::adopt_lock);
    const bool in_time =
        condition_.wait_until(lock, deadline) == std::cv_status::no_timeout;
    lock.release();
    return in_time;
  }

  void NotifyOne() { condition_.notify_one(); }
  void NotifyAll() { condition_.notify_all(); }

 private:
  std::condition_variable condition_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_CONDITION_VARIABLE_H_
