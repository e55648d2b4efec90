/*
 * Threads post into a queue under |mutex_|; the loop's thread alternates between RunReadyTasks(),
 * which empties it, and WaitForWork(), which sleeps until a task, a deadline, a quit or a
 * descriptor needs it. Tasks and descriptor callbacks run with the mutex released, so they can
 * post, quit or start a nested Run().
 */
#include "platform/common/task_loop.h"

#include <algorithm>
#include <utility>

namespace velto {

TaskLoop::TaskLoop() = default;

TaskLoop::~TaskLoop() = default;

bool TaskLoop::PostTask(Task task) {
  bool wake;
  {
    MutexLock lock(&mutex_);
    if (!accepting_)
      return false;
    tasks_.push_back(std::move(task));
    // A loop that is running tasks finds this one before it sleeps: only a
    // sleeping loop needs the wake-up, which costs a system call, and only
    // once however many tasks come before it is up.
    wake = waiting_;
    waiting_ = false;
  }
  if (wake)
    Wake();
  return true;
}

bool TaskLoop::PostDelayedTask(Task task, std::chrono::milliseconds delay) {
  if (delay.count() <= 0)
    return PostTask(std::move(task));
  {
    MutexLock lock(&mutex_);
    if (!accepting_)
      return false;
    delayed_.emplace(Clock::now() + delay, std::move(task));
  }
  // The loop may be asleep until a later deadline than this one, so it has to work out its timeout
  // again.
  Wake();
  return true;
}

void TaskLoop::Run() {
  int depth;
  {
    MutexLock lock(&mutex_);
    depth = ++run_depth_;
  }
  while (RunReadyTasks(depth))
    WaitForWork();
  MutexLock lock(&mutex_);
  // Uses up one request, so an outer Run() goes on. A Quit() made before Run() stays counted and
  // ends it before it runs a task.
  --quit_requests_;
  --run_depth_;
}

void TaskLoop::RunUntilIdle() {
  RunReadyTasks(0);
}

void TaskLoop::Quit() {
  {
    MutexLock lock(&mutex_);
    ++quit_requests_;
  }
  Wake();
}

void TaskLoop::WatchDescriptor(int fd, Task on_readable) {
  MutexLock lock(&mutex_);
  watched_[fd] = std::move(on_readable);
}

void TaskLoop::UnwatchDescriptor(int fd) {
  MutexLock lock(&mutex_);
  watched_.erase(fd);
}

void TaskLoop::Shutdown() {
  std::deque<Task> dropped;
  std::multimap<Clock::time_point, Task> dropped_delayed;
  {
    MutexLock lock(&mutex_);
    accepting_ = false;
    dropped.swap(tasks_);
    dropped_delayed.swap(delayed_);
  }
  // Tasks may hold references whose release posts more work; let them go
  // outside the lock.
}

void TaskLoop::Wake() {
  waiter_.Wake();
}

bool TaskLoop::RunReadyTasks(int depth) {
  while (true) {
    Task task;
    {
      MutexLock lock(&mutex_);
      if (depth > 0 && quit_requests_ > 0 && depth == run_depth_)
        return false;
      const auto now = Clock::now();
      while (!delayed_.empty() && delayed_.begin()->first <= now) {
        tasks_.push_back(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
      }
      if (tasks_.empty())
        return true;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void TaskLoop::WaitForWork() {
  std::vector<int> watched;
  int timeout_ms = -1;
  {
    MutexLock lock(&mutex_);
    // Checked under the same lock that sets |waiting_|: a task posted since the queue was found
    // empty is seen here, and a later post sees the flag and wakes the loop.
    if (!tasks_.empty() || quit_requests_ > 0)
      return;
    if (!delayed_.empty()) {
      // Rounded up: 0.4 ms left would otherwise become a timeout of 0, and the loop would spin
      // until the deadline.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
          delayed_.begin()->first - Clock::now());
      timeout_ms = static_cast<int>(std::max<int64_t>(0, wait.count()));
    }
    for (const auto& [fd, task] : watched_)
      watched.push_back(fd);
    waiting_ = true;
  }
  const std::vector<int> readable = waiter_.Wait(watched, timeout_ms);
  {
    MutexLock lock(&mutex_);
    waiting_ = false;
  }
  for (int fd : readable) {
    Task on_readable;
    {
      MutexLock lock(&mutex_);
      // Looked up again because an earlier callback may have unwatched |fd|; the copy lets a
      // callback unwatch its own.
      auto it = watched_.find(fd);
      if (it == watched_.end())
        continue;
      on_readable = it->second;
    }
    on_readable();
  }
}

}  // namespace velto
