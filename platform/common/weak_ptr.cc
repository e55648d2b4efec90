/*
 * Keeps the validity bit that a factory and its weak pointers share and, in checked builds, aborts
 * when it is used off its owning thread.
 */
#include "platform/common/weak_ptr.h"

#include <cstdio>
#include <cstdlib>

#include "platform/common/thread_check.h"

namespace velto::internal {

bool WeakFlag::IsValid() {
  CheckThread("WeakPtr::get");
  return valid_;
}

void WeakFlag::Invalidate() {
  CheckThread("WeakPtrFactory::InvalidateWeakPtrs");
  valid_ = false;
}

void WeakFlag::CheckThread(const char* function) {
#if VELTO_DCHECK_IS_ON()
  const std::thread::id current = std::this_thread::get_id();
  // A default id names no thread, so the first checked call makes its caller the owner.
  if (owner_ == std::thread::id())
    owner_ = current;
  if (owner_ == current)
    return;
  std::fprintf(stderr,
               "%s must run on the thread its weak pointers are used on, not "
               "on the %s thread\n",
               function, CurrentNamedThreadName());
  std::fflush(stderr);
  std::abort();
#endif
}

}  // namespace velto::internal
