// A thread's task queue and the loop that runs it. It sleeps in an
// os::Waiter, so a loop can also watch descriptors (signals, sockets) and,
// on Windows, dispatches its thread's window messages.
#ifndef PLATFORM_COMMON_TASK_LOOP_H_
#define PLATFORM_COMMON_TASK_LOOP_H_

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"
#include "platform/os/waiter.h"

namespace velto {

class TaskLoop {
 public:
  using Task = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  TaskLoop();
  TaskLoop(const TaskLoop&) = delete;
  TaskLoop& operator=(const TaskLoop&) = delete;
  ~TaskLoop();

  // Thread-safe. Tasks run in the order posted; false once the loop has
  // stopped accepting work.
  bool PostTask(Task task) EXCLUDES(mutex_);
  bool PostDelayedTask(Task task, std::chrono::milliseconds delay)
      EXCLUDES(mutex_);

  // Runs tasks on the calling thread until Quit(). Nested runs are allowed
  // (a modal wait), each ended by its own Quit().
  void Run() EXCLUDES(mutex_);
  // Runs what is ready now without waiting.
  void RunUntilIdle() EXCLUDES(mutex_);
  // Thread-safe: the innermost Run() returns once the running task is done.
  void Quit() EXCLUDES(mutex_);

  // Runs |on_readable| on this loop's thread whenever |fd| is readable.
  // Only from the loop's own thread, or before it runs.
  void WatchDescriptor(int fd, Task on_readable) EXCLUDES(mutex_);
  void UnwatchDescriptor(int fd) EXCLUDES(mutex_);

  // Drops queued work and refuses new tasks.
  void Shutdown() EXCLUDES(mutex_);

 private:
  void Wake();
  // Runs ready tasks; false if a Quit() is pending for this level.
  bool RunReadyTasks(int depth) EXCLUDES(mutex_);
  void WaitForWork() EXCLUDES(mutex_);

  mutable Mutex mutex_;
  std::deque<Task> tasks_ GUARDED_BY(mutex_);
  std::multimap<Clock::time_point, Task> delayed_ GUARDED_BY(mutex_);
  bool accepting_ GUARDED_BY(mutex_) = true;
  int quit_requests_ GUARDED_BY(mutex_) = 0;
  int run_depth_ GUARDED_BY(mutex_) = 0;
  // In WaitForWork(): a new task has to wake the loop.
  bool waiting_ GUARDED_BY(mutex_) = false;
  os::Waiter waiter_;
  std::map<int, Task> watched_ GUARDED_BY(mutex_);
};

}  // namespace velto

#endif  // PLATFORM_COMMON_TASK_LOOP_H_
