#include "platform/os/threads.h"

#include <windows.h>

#include <cstring>

namespace velto::os {
namespace {

// Trivially destructible, so that a thread's last words still read it.
thread_local char g_thread_name[32] = {};

}  // namespace

void SetCurrentThreadName(const char* name) {
  // Thread descriptions for debuggers need Windows 10; the event log keeps
  // the name itself.
  std::strncpy(g_thread_name, name, sizeof(g_thread_name) - 1);
}

const char* CurrentThreadName() {
  return g_thread_name;
}

int64_t CurrentThreadId() {
  return static_cast<int64_t>(GetCurrentThreadId());
}

std::vector<ThreadInfo> OtherThreads() {
  // The system runs thread-pool threads of its own in every process (the
  // loader's among them), so a list of threads says nothing of ours.
  return {};
}

}  // namespace velto::os
