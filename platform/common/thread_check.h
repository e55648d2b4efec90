// VELTO_DCHECK_CURRENTLY_ON(TID_UI) at the entry of a function that must run
// on a named thread. Every build but Release checks it (CMake defines
// VELTO_DCHECK_ALWAYS_ON): on failure it prints the function and both
// threads' names and aborts. A Release build compiles it away, arguments and
// all.
#ifndef PLATFORM_COMMON_THREAD_CHECK_H_
#define PLATFORM_COMMON_THREAD_CHECK_H_

#include "include/internal/cef_types.h"

#if !defined(NDEBUG) || defined(VELTO_DCHECK_ALWAYS_ON)
#define VELTO_DCHECK_IS_ON() 1
#else
#define VELTO_DCHECK_IS_ON() 0
#endif

namespace velto {

// "UI", "IO", "render", ...
const char* NamedThreadName(CefThreadId id);

// The name of the named thread the caller is on; "unnamed" if none.
const char* CurrentNamedThreadName();

// Aborts unless the caller is the thread registered as |id|, before, during
// and after that thread's loop; also when no thread ever was registered as
// |id| (a test that drives UI objects registers its own thread as UI).
void CheckCurrentlyOn(CefThreadId id, const char* function);

}  // namespace velto

#if VELTO_DCHECK_IS_ON()
#define VELTO_DCHECK_CURRENTLY_ON(id) \
  ::velto::CheckCurrentlyOn(id, __PRETTY_FUNCTION__)
#else
#define VELTO_DCHECK_CURRENTLY_ON(id) \
  do {                                \
  } while (false && ((void)(id), true))
#endif

#endif  // PLATFORM_COMMON_THREAD_CHECK_H_
