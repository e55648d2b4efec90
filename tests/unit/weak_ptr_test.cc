/*
 * Checks when a weak pointer reads null: after its object is destroyed, after the factory
 * invalidates it, after reset(), and when it never pointed at anything. The tests take pointers
 * from the factory inside a Target and read them back. The last two bring in a second thread:
 * reading a live pointer there must abort where thread checks are compiled in.
 */
#include "platform/common/weak_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/common/thread_check.h"

namespace velto {
namespace {

struct Target {
  int value = 7;
  // Declared last, so it is destroyed before value.
  WeakPtrFactory<Target> weak_factory{this};
};

TEST(WeakPtrTest, ReadsNullOnceItsObjectIsGone) {
  auto target = std::make_unique<Target>();
  WeakPtr<Target> weak = target->weak_factory.GetWeakPtr();
  WeakPtr<Target> copy = weak;
  ASSERT_TRUE(weak);
  EXPECT_EQ(copy->value, 7);
  target.reset();
  EXPECT_FALSE(weak);
  EXPECT_EQ(copy.get(), nullptr);
}

TEST(WeakPtrTest, InvalidatingEndsOnlyThePointersHandedOutSoFar) {
  Target target;
  WeakPtr<Target> before = target.weak_factory.GetWeakPtr();
  EXPECT_TRUE(target.weak_factory.HasWeakPtrs());
  target.weak_factory.InvalidateWeakPtrs();
  EXPECT_FALSE(target.weak_factory.HasWeakPtrs());
  WeakPtr<Target> after = target.weak_factory.GetWeakPtr();
  EXPECT_EQ(before.get(), nullptr);
  EXPECT_EQ(after.get(), &target);
}

TEST(WeakPtrTest, EmptyAndResetPointersAreNull) {
  Target target;
  WeakPtr<Target> weak = target.weak_factory.GetWeakPtr();
  weak.reset();
  EXPECT_FALSE(weak);
  EXPECT_FALSE(WeakPtr<Target>());
  EXPECT_FALSE(WeakPtr<Target>(nullptr));
}

// A pointer may travel to another thread; reading it there is the fault.
TEST(WeakPtrTest, ReadingOnAnotherThreadAbortsInCheckedBuilds) {
  if (!VELTO_DCHECK_IS_ON())
    GTEST_SKIP() << "thread checks are compiled out";
  // The threadsafe style runs the test binary afresh for the child, which matters as the statement
  // starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Target target;
  WeakPtr<Target> weak = target.weak_factory.GetWeakPtr();
  ASSERT_TRUE(weak);
  EXPECT_DEATH(std::thread([weak] { (void)weak.get(); }).join(),
               "WeakPtr::get must run on the thread its weak pointers");
}

// Once a thread's pointers are invalidated, the object may go on another
// thread, and the old pointers still read (null) where they were read.
TEST(WeakPtrTest, InvalidatedPointersLeaveTheFactoryToAnyThread) {
  auto target = std::make_unique<Target>();
  WeakPtr<Target> stale = target->weak_factory.GetWeakPtr();
  ASSERT_TRUE(stale);
  target->weak_factory.InvalidateWeakPtrs();
  // Handing out a pointer must not tie the factory to this thread; only reading one may.
  WeakPtr<Target> unread = target->weak_factory.GetWeakPtr();
  std::thread([&target] { target.reset(); }).join();
  EXPECT_FALSE(stale);
}

}  // namespace
}  // namespace velto
