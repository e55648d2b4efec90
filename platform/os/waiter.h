// Where a task loop's thread sleeps: until it is woken, a watched descriptor
// becomes readable or a timeout passes. One implementation file per OS.
#ifndef PLATFORM_OS_WAITER_H_
#define PLATFORM_OS_WAITER_H_

#include <memory>
#include <vector>

namespace velto::os {

class Waiter {
 public:
  Waiter();
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
  ~Waiter();

  // Thread-safe. A wake-up that comes before Wait() is not lost.
  void Wake();

  // Returns the descriptors of |watched| that are readable; |timeout_ms| < 0
  // waits without limit. On Windows the thread's window messages are
  // dispatched meanwhile, so a UI thread's windows stay responsive.
  std::vector<int> Wait(const std::vector<int>& watched, int timeout_ms);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace velto::os

#endif  // PLATFORM_OS_WAITER_H_
