#include "platform/os/threads.h"

namespace velto::os {

void SetCurrentThreadName(const char* /*name*/) {
  // Thread descriptions need Windows 10; the names only help debugging.
}

std::vector<ThreadInfo> OtherThreads() {
  // The system runs thread-pool threads of its own in every process (the
  // loader's among them), so a list of threads says nothing of ours.
  return {};
}

}  // namespace velto::os
