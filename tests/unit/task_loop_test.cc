#include "platform/common/task_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace velto {
namespace {

using namespace std::chrono_literals;

// A loop wakes only when it sleeps: tasks posted from other threads, some
// while it runs tasks, some while it sleeps, some while it is waking, all
// run, in order, without waiting for anything else to wake it.
TEST(TaskLoopTest, TasksFromOtherThreadsRunInOrderWhetherItSleepsOrNot) {
  TaskLoop loop;
  loop.BindToCurrentThread();
  constexpr int kThreads = 3;
  constexpr int kPerThread = 3000;
  std::vector<std::vector<int>> ran(kThreads);
  int finished = 0;
  bool watchdog_fired = false;
  // Would end a loop that missed its wake-up, and tell.
  loop.PostDelayedTask(
      [&] {
        watchdog_fired = true;
        loop.Quit();
      },
      20s);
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
  loop.BindToCurrentThread();
  bool ran = false;
  std::thread poster([&] {
    std::this_thread::sleep_for(50ms);
    loop.PostTask([&] {
      ran = true;
      loop.Quit();
    });
  });
  bool fallback = false;
  loop.PostDelayedTask(
      [&] {
        fallback = true;
        loop.Quit();
      },
      20s);
  loop.Run();
  poster.join();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(fallback) << "woken by the fallback, not by the task";
}

}  // namespace
}  // namespace velto
