#include "platform/common/thread_check.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "platform/common/named_threads.h"
#include "platform/common/task_loop.h"

namespace velto {
namespace {

// A loop run by a thread of its own until the object goes. The thread stays
// alive: a finished thread's id may be handed to the next one.
class LoopThread {
 public:
  LoopThread() {
    std::promise<void> bound;
    thread_ = std::thread([this, &bound] {
      loop_->BindToCurrentThread();
      bound.set_value();
      loop_->Run();
    });
    bound.get_future().wait();
  }
  ~LoopThread() {
    loop_->Quit();
    thread_.join();
  }
  std::shared_ptr<TaskLoop> loop() const { return loop_; }

 private:
  std::shared_ptr<TaskLoop> loop_ = std::make_shared<TaskLoop>();
  std::thread thread_;
};

// Makes the calling thread this process's IO thread for the test's length.
class ThreadCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    io_->BindToCurrentThread();
    RegisterNamedThread(TID_IO, io_);
  }
  void TearDown() override {
    UnregisterNamedThread(TID_IO);
    UnregisterNamedThread(TID_UI);
  }

  void RegisterUiElsewhere() { RegisterNamedThread(TID_UI, ui_.loop()); }

  std::shared_ptr<TaskLoop> io_ = std::make_shared<TaskLoop>();
  LoopThread ui_;
};

void RunsOnUi() {
  CheckCurrentlyOn(TID_UI, "RunsOnUi");
}

TEST_F(ThreadCheckTest, PassesOnItsThreadAndWhereTheThreadDoesNotRun) {
  CheckCurrentlyOn(TID_IO, "here");
  // No UI thread in this process: a test drives UI objects on its own.
  CheckCurrentlyOn(TID_UI, "here");
  EXPECT_STREQ(CurrentNamedThreadName(), "IO");
}

TEST_F(ThreadCheckTest, NamesTheFunctionAndBothThreadsWhenItAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RegisterUiElsewhere();
  EXPECT_DEATH(RunsOnUi(),
               "RunsOnUi must run on the UI thread, not on the IO thread");
}

TEST_F(ThreadCheckTest, AnUnnamedThreadIsNamedSo) {
  RegisterUiElsewhere();
  std::thread([] { EXPECT_STREQ(CurrentNamedThreadName(), "unnamed"); }).join();
}

TEST(ThreadCheckMacroTest, ChecksOnlyInDebugAndSanitizerBuilds) {
  LoopThread ui;
  RegisterNamedThread(TID_UI, ui.loop());
  int evaluated = 0;
  if (VELTO_DCHECK_IS_ON()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(VELTO_DCHECK_CURRENTLY_ON(TID_UI), "UI thread");
  } else {
    VELTO_DCHECK_CURRENTLY_ON((++evaluated, TID_UI));
  }
  EXPECT_EQ(evaluated, 0);
  UnregisterNamedThread(TID_UI);
}

}  // namespace
}  // namespace velto
