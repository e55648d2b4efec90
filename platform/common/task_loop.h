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
#include <mutex>
#include <thread>
#include <vector>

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
  bool PostTask(Task task);
  bool PostDelayedTask(Task task, std::chrono::milliseconds delay);

  // Runs tasks on the calling thread until Quit(). Nested runs are allowed
  // (a modal wait), each ended by its own Quit().
  void Run();
  // Runs what is ready now without waiting.
  void RunUntilIdle();
  // Thread-safe: the innermost Run() returns once the running task is done.
  void Quit();

  // Runs |on_readable| on this loop's thread whenever |fd| is readable.
  // Only from the loop's own thread, or before it runs.
  void WatchDescriptor(int fd, Task on_readable);
  void UnwatchDescriptor(int fd);

  // Drops queued work and refuses new tasks.
  void Shutdown();

  // Makes the calling thread the loop's own before it first runs.
  void BindToCurrentThread();
  bool RunsTasksOnCurrentThread() const;

 private:
  void Wake();
  // Runs ready tasks; false if a Quit() is pending for this level.
  bool RunReadyTasks(int depth);
  void WaitForWork();

  mutable std::mutex mutex_;
  std::deque<Task> tasks_;
  std::multimap<Clock::time_point, Task> delayed_;
  bool accepting_ = true;
  int quit_requests_ = 0;
  int run_depth_ = 0;
  // In WaitForWork(): a new task has to wake the loop.
  bool waiting_ = false;
  std::thread::id owner_;
  os::Waiter waiter_;
  std::map<int, Task> watched_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_TASK_LOOP_H_
