#include "platform/common/task_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace velto {

TaskLoop::TaskLoop() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = fds[0];
    wake_write_ = fds[1];
  }
}

TaskLoop::~TaskLoop() {
  if (wake_read_ >= 0)
    close(wake_read_);
  if (wake_write_ >= 0)
    close(wake_write_);
}

bool TaskLoop::PostTask(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accepting_)
      return false;
    tasks_.push_back(std::move(task));
  }
  Wake();
  return true;
}

bool TaskLoop::PostDelayedTask(Task task, std::chrono::milliseconds delay) {
  if (delay.count() <= 0)
    return PostTask(std::move(task));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accepting_)
      return false;
    delayed_.emplace(Clock::now() + delay, std::move(task));
  }
  Wake();
  return true;
}

void TaskLoop::Run() {
  int depth;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = std::this_thread::get_id();
    depth = ++run_depth_;
  }
  while (RunReadyTasks(depth))
    WaitForWork();
  std::lock_guard<std::mutex> lock(mutex_);
  --quit_requests_;
  --run_depth_;
}

void TaskLoop::RunUntilIdle() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = std::this_thread::get_id();
  }
  RunReadyTasks(0);
}

void TaskLoop::Quit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++quit_requests_;
  }
  Wake();
}

void TaskLoop::WatchDescriptor(int fd, Task on_readable) {
  std::lock_guard<std::mutex> lock(mutex_);
  watched_[fd] = std::move(on_readable);
}

void TaskLoop::UnwatchDescriptor(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  watched_.erase(fd);
}

void TaskLoop::Shutdown() {
  std::deque<Task> dropped;
  std::multimap<Clock::time_point, Task> dropped_delayed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    accepting_ = false;
    dropped.swap(tasks_);
    dropped_delayed.swap(delayed_);
  }
  // Tasks may hold references whose release posts more work; let them go
  // outside the lock.
}

void TaskLoop::BindToCurrentThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  owner_ = std::this_thread::get_id();
}

bool TaskLoop::RunsTasksOnCurrentThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return owner_ == std::this_thread::get_id();
}

void TaskLoop::Wake() {
  if (wake_write_ < 0)
    return;
  const char byte = 0;
  // A full pipe already holds a pending wake-up.
  while (write(wake_write_, &byte, 1) < 0 && errno == EINTR) {
  }
}

bool TaskLoop::RunReadyTasks(int depth) {
  while (true) {
    Task task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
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
  std::vector<pollfd> fds;
  int timeout_ms = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tasks_.empty() || quit_requests_ > 0)
      return;
    if (!delayed_.empty()) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
          delayed_.begin()->first - Clock::now());
      timeout_ms = static_cast<int>(std::max<int64_t>(0, wait.count()));
    }
    fds.push_back({wake_read_, POLLIN, 0});
    for (const auto& [fd, task] : watched_)
      fds.push_back({fd, POLLIN, 0});
  }
  if (poll(fds.data(), fds.size(), timeout_ms) <= 0)
    return;
  if (fds[0].revents) {
    char buffer[64];
    while (read(wake_read_, buffer, sizeof(buffer)) > 0) {
    }
  }
  for (size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents)
      continue;
    Task on_readable;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = watched_.find(fds[i].fd);
      if (it == watched_.end())
        continue;
      on_readable = it->second;
    }
    on_readable();
  }
}

}  // namespace velto
