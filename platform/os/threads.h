// Naming the process's threads and finding the ones left running; one
// implementation file per OS.
#ifndef PLATFORM_OS_THREADS_H_
#define PLATFORM_OS_THREADS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace velto::os {

// Names the calling thread as debuggers and the system show it; a longer
// name than the OS keeps (15 bytes on Linux) is cut.
void SetCurrentThreadName(const char* name);

// The name the calling thread last gave itself, whole (up to 31 bytes),
// whatever the OS keeps; empty when it never named itself.
const char* CurrentThreadName();

// The calling thread's id as the system tells threads apart (gettid on
// Linux, GetCurrentThreadId on Windows).
int64_t CurrentThreadId();

struct ThreadInfo {
  int64_t id = 0;
  std::string name;
};

// The threads of this process other than the caller that are still
// running. Threads that have been joined but not yet reaped by the kernel
// are not counted.
std::vector<ThreadInfo> OtherThreads();

}  // namespace velto::os

#endif  // PLATFORM_OS_THREADS_H_
