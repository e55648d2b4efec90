#include "platform/common/exit_threads.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/sanitizer_build.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/threads.h"

namespace velto {
namespace {

// A thread that has just been joined is still on its way out of the
// kernel; it is given this long to go.
constexpr auto kReapGrace = std::chrono::seconds(1);
constexpr auto kPoll = std::chrono::milliseconds(2);

std::vector<int64_t>& ThreadsAtStart() {
  static std::vector<int64_t> ids;
  return ids;
}

std::vector<os::ThreadInfo> ThreadsSinceStart() {
  const std::vector<int64_t>& at_start = ThreadsAtStart();
  std::vector<os::ThreadInfo> threads = os::OtherThreads();
  std::erase_if(threads, [&](const os::ThreadInfo& thread) {
    return std::find(at_start.begin(), at_start.end(), thread.id) !=
           at_start.end();
  });
  return threads;
}

}  // namespace

void NoteThreadsAtStart() {
#if defined(VELTO_THREAD_SANITIZER)
  // ThreadSanitizer starts a thread of its own with the first thread the
  // process creates: have that happen now.
  std::thread([] {}).join();
#endif
  std::vector<int64_t>& ids = ThreadsAtStart();
  ids.clear();
  for (const os::ThreadInfo& thread : os::OtherThreads())
    ids.push_back(thread.id);
}

void TraceThreadsLeftAtExit() {
  if (!TraceEnabled())
    return;
  const auto deadline = std::chrono::steady_clock::now() + kReapGrace;
  std::vector<os::ThreadInfo> threads = ThreadsSinceStart();
  while (!threads.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    threads = ThreadsSinceStart();
  }
  if (threads.empty())
    return;
  std::vector<std::string> names;
  for (const os::ThreadInfo& thread : threads)
    names.push_back(thread.name);
  Trace({{"event", trace_events::kProcessThreads}, {"threads", names}});
}

}  // namespace velto
