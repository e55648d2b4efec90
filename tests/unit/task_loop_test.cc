#include "platform/common/task_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velto {
namespace {

using namespace std::chrono_literals;

// Ends a loop that missed its wake-up, and tells by setting |fired|.
void PostFallbackQuit(TaskLoop& loop, bool* fired) {
  loop.PostDelayedTask(
      [&loop, fired] {
        *fired = true;
        loop.Quit();
      },
      20s);
}

// A loop wakes only when it sleeps: tasks posted from other threads, some
// while it runs tasks, some while it sleeps, some while it is waking, all
// run, in order, without waiting for anything else to wake it.
TEST(TaskLoopTest, TasksFromOtherThreadsRunInOrderWhetherItSleepsOrNot) {
  TaskLoop loop;
  constexpr int kThreads = 3;
  constexpr int kPerThread = 3000;
  std::vector<std::vector<int>> ran(kThreads);
  int finished = 0;
  bool watchdog_fired = false;
  PostFallbackQuit(loop, &watchdog_fired);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        loop.PostTask([&, t, i] { ran[t].push_back(i); });
        // Now and then long enough for the loop to fall asleep.
        if (i % 500 == 0)
          std::this_thread::sleep_for(2ms);
      }
      loop.PostTask([&] {
        if (++finished == kThreads)
          loop.Quit();
      });
    });
  }
  loop.Run();
  for (auto& thread : threads)
    thread.join();
  EXPECT_FALSE(watchdog_fired);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(ran[t].size(), static_cast<size_t>(kPerThread)) << t;
    for (int i = 0; i < kPerThread; ++i)
      ASSERT_EQ(ran[t][i], i) << t;
  }
}

TEST(TaskLoopTest, ATaskPostedLongAfterTheLoopSleptWakesIt) {
  TaskLoop loop;
  bool ran = false;
  std::thread poster([&] {
    std::this_thread::sleep_for(50ms);
    loop.PostTask([&] {
      ran = true;
      loop.Quit();
    });
  });
  bool fallback = false;
  PostFallbackQuit(loop, &fallback);
  loop.Run();
  poster.join();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(fallback) << "woken by the fallback, not by the task";
}

// A task that runs the loop again (a modal wait) gets its own level: its
// Quit ends only the inner run, and the outer one goes on with what was
// posted meanwhile, in order.
TEST(TaskLoopTest, NestedRunsEndOneLevelAtATime) {
  TaskLoop loop;
  std::vector<std::string> ran;
  loop.PostTask([&] {
    ran.push_back("outer task");
    loop.PostTask([&] { ran.push_back("inside the inner run"); });
    loop.PostTask([&] {
      ran.push_back("quits the inner run");
      loop.Quit();
    });
    loop.PostTask([&] { ran.push_back("after the inner run"); });
    loop.Run();
    ran.push_back("inner run returned");
    loop.PostTask([&] {
      ran.push_back("quits the outer run");
      loop.Quit();
    });
  });
  loop.Run();
  EXPECT_EQ(ran, (std::vector<std::string>{
                     "outer task", "inside the inner run",
                     "quits the inner run", "inner run returned",
                     "after the inner run", "quits the outer run"}));
  // Both levels are done: a task posted now waits for the next run.
  bool later = false;
  loop.PostTask([&] { later = true; });
  EXPECT_FALSE(later);
  loop.RunUntilIdle();
  EXPECT_TRUE(later);
}

// Delayed tasks run by their due time, not in the order posted, and never
// before an undelayed task posted with them.
TEST(TaskLoopTest, DelayedTasksRunInDueOrder) {
  TaskLoop loop;
  std::vector<int> ran;
  const auto start = TaskLoop::Clock::now();
  loop.PostDelayedTask(
      [&] {
        ran.push_back(60);
        loop.Quit();
      },
      60ms);
  loop.PostDelayedTask([&] { ran.push_back(30); }, 30ms);
  loop.PostDelayedTask([&] { ran.push_back(10); }, 10ms);
  loop.PostDelayedTask([&] { ran.push_back(0); }, 0ms);
  loop.PostTask([&] { ran.push_back(-1); });
  loop.Run();
  EXPECT_EQ(ran, (std::vector<int>{0, -1, 10, 30, 60}));
  EXPECT_GE(TaskLoop::Clock::now() - start, 60ms);
}

// After Shutdown nothing is taken, and what was queued is dropped without
// running, letting go of what it held.
TEST(TaskLoopTest, ShutdownDropsQueuedWorkAndRefusesMore) {
  TaskLoop loop;
  auto held = std::make_shared<int>(0);
  bool ran = false;
  ASSERT_TRUE(loop.PostTask([&ran, held] { ran = true; }));
  ASSERT_TRUE(loop.PostDelayedTask([&ran, held] { ran = true; }, 1ms));
  EXPECT_EQ(held.use_count(), 3);
  loop.Shutdown();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_FALSE(loop.PostTask([&ran] { ran = true; }));
  EXPECT_FALSE(loop.PostDelayedTask([&ran] { ran = true; }, 1ms));
  std::this_thread::sleep_for(2ms);
  loop.RunUntilIdle();
  EXPECT_FALSE(ran);
}

// A watched descriptor's handler runs on the loop's thread each time it is
// readable, and not once it is unwatched.
TEST(TaskLoopTest, WatchedDescriptorsRunTheirHandlerWhenReadable) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  TaskLoop loop;
  const std::thread::id loop_thread = std::this_thread::get_id();
  int readable = 0;
  bool on_loop_thread = true;
  loop.WatchDescriptor(fds[0], [&] {
    char byte;
    ASSERT_EQ(::read(fds[0], &byte, 1), 1);
    on_loop_thread =
        on_loop_thread && std::this_thread::get_id() == loop_thread;
    if (++readable == 2) {
      loop.UnwatchDescriptor(fds[0]);
      // Readable again, but no longer watched: only the quit below runs.
      ASSERT_EQ(::write(fds[1], "x", 1), 1);
      loop.PostDelayedTask([&] { loop.Quit(); }, 20ms);
    }
  });
  std::thread writer([&] {
    for (int i = 0; i < 2; ++i) {
      std::this_thread::sleep_for(5ms);
      ASSERT_EQ(::write(fds[1], "x", 1), 1);
    }
  });
  bool fallback = false;
  PostFallbackQuit(loop, &fallback);
  loop.Run();
  writer.join();
  EXPECT_FALSE(fallback);
  EXPECT_EQ(readable, 2);
  EXPECT_TRUE(on_loop_thread);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace velto
