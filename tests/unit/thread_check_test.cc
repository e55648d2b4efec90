#include "platform/common/thread_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "include/cef_app.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/browser/browser_context.h"
#include "platform/common/named_threads.h"
#include "platform/common/task_loop.h"

namespace velto {
namespace {

// A thread that registers itself as |id| and runs a loop, ended the way the
// platform ends its threads: the loop stops, the thread goes, the name's
// loop is ended.
class NamedLoopThread {
 public:
  explicit NamedLoopThread(CefThreadId id) : id_(id) {
    std::promise<void> registered;
    std::future<void> ready = registered.get_future();
    thread_ = std::thread([this, registered = std::move(registered)]() mutable {
      RegisterNamedThread(id_, loop_);
      registered.set_value();
      loop_->Run();
    });
    ready.wait();
  }
  ~NamedLoopThread() {
    if (thread_.joinable())
      End();
  }

  void End() {
    loop_->Quit();
    thread_.join();
    loop_->Shutdown();
    EndNamedThreadLoop(id_);
  }

  // Runs |task| on the thread and waits for it.
  void RunOnThread(std::function<void()> task) {
    std::promise<void> done;
    loop_->PostTask([&] {
      task();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  const CefThreadId id_;
  std::shared_ptr<TaskLoop> loop_ = std::make_shared<TaskLoop>();
  std::thread thread_;
};

void RunsOnUi() {
  CheckCurrentlyOn(TID_UI, "RunsOnUi");
}

void RunsOnUiElsewhere() {
  std::thread(RunsOnUi).join();
}

// Each case dies in a child of its own, so none sees another's threads.
class ThreadCheckTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ThreadCheckTest, PassesOnlyOnTheRegisteredThreadWhileItsLoopRuns) {
  NamedLoopThread ui(TID_UI);
  ui.RunOnThread([] {
    RunsOnUi();
    EXPECT_TRUE(CefCurrentlyOn(TID_UI));
    EXPECT_STREQ(CurrentNamedThreadName(), "UI");
  });
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_STREQ(CurrentNamedThreadName(), "unnamed");
  EXPECT_DEATH(RunsOnUi(),
               "RunsOnUi must run on the UI thread, not on the unnamed thread");
}

TEST_F(ThreadCheckTest, NamesBothThreadsWhenOneNamedThreadRunsAnothersCode) {
  NamedLoopThread ui(TID_UI);
  auto io = std::make_shared<TaskLoop>();
  RegisterNamedThread(TID_IO, io);
  EXPECT_DEATH(RunsOnUi(),
               "RunsOnUi must run on the UI thread, not on the IO thread");
}

TEST_F(ThreadCheckTest, FailsWhenNoThreadWasEverRegisteredUnderTheName) {
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_DEATH(RunsOnUi(), "RunsOnUi must run on the UI thread");
}

TEST_F(ThreadCheckTest, TheRegisteredThreadKeepsItsNameAfterItsLoopEnds) {
  auto ui = std::make_shared<TaskLoop>();
  RegisterNamedThread(TID_UI, ui);
  ui->Shutdown();
  EndNamedThreadLoop(TID_UI);

  EXPECT_EQ(NamedThreadLoop(TID_UI), nullptr);
  EXPECT_FALSE(CefPostTask(TID_UI, base::Closure([] {})));
  RunsOnUi();
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_DEATH(RunsOnUiElsewhere(), "RunsOnUi must run on the UI thread");
}

// A thread that has ended leaves its name to nobody: the next thread may
// well get the ended one's std::thread::id.
TEST_F(ThreadCheckTest, NoLaterThreadPassesForOneThatHasEnded) {
  NamedLoopThread ui(TID_UI);
  ui.End();
  for (int i = 0; i < 4; ++i)
    std::thread([] { EXPECT_FALSE(CefCurrentlyOn(TID_UI)); }).join();
  EXPECT_DEATH(RunsOnUiElsewhere(), "RunsOnUi must run on the UI thread");
}

// CefShutdown's path: the caller stays the UI thread; the IO thread it
// stopped is nobody's to be.
TEST_F(ThreadCheckTest, TheMainThreadStaysTheUiThreadAfterTheBrowserContext) {
  browser::BrowserContext::Initialize(CefSettings(), nullptr);
  std::promise<bool> io_knows_itself;
  ASSERT_TRUE(CefPostTask(TID_IO, base::Closure([&io_knows_itself] {
                            io_knows_itself.set_value(CefCurrentlyOn(TID_IO));
                          })));
  EXPECT_TRUE(io_knows_itself.get_future().get());
  browser::BrowserContext::Shutdown();

  RunsOnUi();
  EXPECT_FALSE(CefPostTask(TID_UI, base::Closure([] {})));
  EXPECT_FALSE(CefPostTask(TID_IO, base::Closure([] {})));
  EXPECT_DEATH(CheckCurrentlyOn(TID_IO, "RunsOnIo"),
               "RunsOnIo must run on the IO thread, not on the UI thread");
}

TEST(ThreadCheckMacroTest, ChecksInEveryBuildButRelease) {
  NamedLoopThread ui(TID_UI);
  int evaluated = 0;
  if (VELTO_DCHECK_IS_ON()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(VELTO_DCHECK_CURRENTLY_ON(TID_UI), "UI thread");
  } else {
    VELTO_DCHECK_CURRENTLY_ON((++evaluated, TID_UI));
  }
  EXPECT_EQ(evaluated, 0);
}

// Every test above passes in a build that compiles the checks out.
TEST(ThreadCheckMacroTest, IsOnInTheBuildsTheTestsRun) {
  EXPECT_TRUE(VELTO_DCHECK_IS_ON()) << "thread checks are compiled out";
}

}  // namespace
}  // namespace velto
