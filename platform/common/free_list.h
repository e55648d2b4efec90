// Recycled memory for the objects that every script call makes and drops
// (value wrappers, process messages, their lists): a class that routes its
// operator new and delete here gets its blocks back from a per-thread list
// instead of from malloc, which is slow when one thread allocates and
// another frees. Sanitizer builds skip the list: a kept block would hide a
// use after free from AddressSanitizer and a race on it from
// ThreadSanitizer.
#ifndef PLATFORM_COMMON_FREE_LIST_H_
#define PLATFORM_COMMON_FREE_LIST_H_

#include <cstddef>
#include <new>

#include "platform/common/sanitizer_build.h"

#if defined(VELTO_SANITIZER_BUILD)
#define VELTO_RECYCLING 0
#else
#define VELTO_RECYCLING 1
#endif

namespace velto {

template <typename T>
class FreeList {
 public:
  // Blocks kept per thread; beyond them, memory goes back to malloc.
  static constexpr size_t kKeptBlocks = 64;

  static void* Allocate(size_t size) {
#if VELTO_RECYCLING
    Blocks& blocks = ThreadBlocks();
    if (size == sizeof(T) && blocks.head) {
      Node* node = blocks.head;
      blocks.head = node->next;
      --blocks.count;
      return node;
    }
#endif
    return ::operator new(size);
  }

  static void Free(void* p, size_t size) {
#if VELTO_RECYCLING
    Blocks& blocks = ThreadBlocks();
    if (p && size == sizeof(T) && blocks.count < kKeptBlocks) {
      blocks.head = new (p) Node{blocks.head};
      ++blocks.count;
      return;
    }
#endif
    ::operator delete(p);
  }

 private:
  static_assert(sizeof(T) >= sizeof(void*));

  struct Node {
    Node* next;
  };
  // No destructor: objects may still be freed while the thread's other
  // thread_locals and the statics go. A thread's last few blocks stay with
  // the process.
  struct Blocks {
    Node* head = nullptr;
    size_t count = 0;
  };

  static Blocks& ThreadBlocks() {
    thread_local Blocks blocks;
    return blocks;
  }
};

}  // namespace velto

// In a class's body: its objects' memory comes from FreeList<ClassName>.
// The argument names a class, which parentheses would not.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VELTO_RECYCLE_MEMORY(ClassName)                  \
 public:                                                 \
  static void* operator new(size_t size) {               \
    return ::velto::FreeList<ClassName>::Allocate(size); \
  }                                                      \
  static void operator delete(void* p, size_t size) {    \
    ::velto::FreeList<ClassName>::Free(p, size);         \
  }                                                      \
                                                         \
 private:                                                \
  static_assert(true)
// NOLINTEND(bugprone-macro-parentheses)

#endif  // PLATFORM_COMMON_FREE_LIST_H_
