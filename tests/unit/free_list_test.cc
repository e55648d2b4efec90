// The free list recycles blocks in a plain build and never in a sanitizer
// build, where a kept block would hide a use after free. Whether a sanitizer
// is present is asked of its runtime, not of the compiler's macros that the
// free list itself reads: clang 14 defines none of gcc's. The fuzz build
// (clang) runs this file too (tests/fuzz).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gtest/gtest.h"
#include "platform/common/free_list.h"
#include "platform/common/sanitizer_build.h"

// Part of every sanitizer's runtime (sanitizer/allocator_interface.h, which
// gcc 12 does not ship); null when no runtime is linked.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime's own name.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace velto {
namespace {

struct Recycled {
  VELTO_RECYCLE_MEMORY(Recycled);

 public:
  int64_t payload[4] = {};
};

std::atomic<const volatile void*> g_watched{nullptr};
std::atomic<bool> g_watched_freed{false};

void OnMalloc(const volatile void*, size_t) {}

void OnFree(const volatile void* block) {
  if (block == g_watched.load())
    g_watched_freed = true;
}

bool SanitizerRuntimeLinked() {
  return __sanitizer_install_malloc_and_free_hooks != nullptr;
}

TEST(FreeListTest, TheBuildKnowsItIsASanitizerBuild) {
  EXPECT_EQ(kSanitizerBuild, SanitizerRuntimeLinked());
}

TEST(FreeListTest, RecyclesOnlyWithoutASanitizer) {
  if (!SanitizerRuntimeLinked()) {
    auto* first = new Recycled;
    const void* block = first;
    delete first;
    auto* second = new Recycled;
    EXPECT_EQ(second, block) << "a plain build recycles the block it freed";
    delete second;
    return;
  }
  ASSERT_NE(__sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree), 0);
  auto* object = new Recycled;
  g_watched = object;
  delete object;
  EXPECT_TRUE(g_watched_freed)
      << "the free list kept a block the sanitizer never saw freed";
}

}  // namespace
}  // namespace velto
