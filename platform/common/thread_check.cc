/*
 * Turns thread ids into names and stops the process when a function runs on the wrong thread. A
 * passing check costs one IsOnNamedThread() call; only a failing one goes through the ids to name
 * the caller's thread.
 */
#include "platform/common/thread_check.h"

#include <cstdio>
#include <cstdlib>

#include "platform/common/named_threads.h"

namespace velto {
namespace {

// CurrentNamedThreadName() tries these in order and the first match wins; a thread whose id is
// left out here is reported as unnamed.
constexpr CefThreadId kNamedThreads[] = {TID_UI,
                                         TID_DB,
                                         TID_FILE,
                                         TID_FILE_USER_BLOCKING,
                                         TID_PROCESS_LAUNCHER,
                                         TID_CACHE,
                                         TID_IO,
                                         TID_RENDERER};

}  // namespace

const char* NamedThreadName(CefThreadId id) {
  switch (id) {
    case TID_UI:
      return "UI";
    case TID_DB:
      return "DB";
    case TID_FILE:
      return "FILE";
    case TID_FILE_USER_BLOCKING:
      return "FILE_USER_BLOCKING";
    case TID_PROCESS_LAUNCHER:
      return "PROCESS_LAUNCHER";
    case TID_CACHE:
      return "CACHE";
    case TID_IO:
      return "IO";
    case TID_RENDERER:
      return "render";
  }
  return "unknown";
}

const char* CurrentNamedThreadName() {
  for (CefThreadId id : kNamedThreads) {
    if (IsOnNamedThread(id))
      return NamedThreadName(id);
  }
  // The event log compares with this very text to leave out a thread's name.
  return "unnamed";
}

void CheckCurrentlyOn(CefThreadId id, const char* function) {
  if (IsOnNamedThread(id))
    return;
  std::fprintf(stderr, "%s must run on the %s thread, not on the %s thread\n",
               function, NamedThreadName(id), CurrentNamedThreadName());
  // abort() need not flush streams.
  std::fflush(stderr);
  std::abort();
}

}  // namespace velto
