/*
 * Pins down the single-use contract of OnceCallback: it is run as an rvalue, tests false once it
 * has been run or moved from, frees its captures when the run is over, and ends the process if it
 * is run while empty.
 */
#include "platform/common/once_callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace velto {
namespace {

TEST(OnceCallbackTest, RunsWithItsArgumentsAndReturnsTheResult) {
  OnceCallback<std::string(int, const std::string&)> callback =
      [](int n, const std::string& s) { return std::to_string(n) + s; };
  ASSERT_TRUE(callback);
  EXPECT_EQ(std::move(callback).Run(4, "x"), "4x");
  EXPECT_FALSE(callback);
}

// What it owns goes when it has run, not when the callback object goes.
TEST(OnceCallbackTest, OwnsMoveOnlyStateAndReleasesItAfterRunning) {
  auto owned = std::make_unique<int>(3);
  std::weak_ptr<int> watch;
  auto shared = std::make_shared<int>(5);
  watch = shared;
  OnceCallback<int()> callback = [owned = std::move(owned),
                                  shared = std::move(shared)] {
    return *owned + *shared;
  };
  OnceCallback<int()> moved = std::move(callback);
  EXPECT_FALSE(callback);
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(std::move(moved).Run(), 8);
  EXPECT_TRUE(watch.expired());
}

TEST(OnceCallbackTest, RunningAnEmptyCallbackAborts) {
  // The threadsafe style runs the test binary afresh for the death check instead of only forking,
  // so threads of this process cannot upset it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OnceCallback<void()> empty = nullptr;
  EXPECT_FALSE(empty);
  EXPECT_DEATH(std::move(empty).Run(), "");
}

}  // namespace
}  // namespace velto
