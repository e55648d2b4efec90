// The event log: VELTO_TRACE names a file that every process appends to.
#include "platform/common/trace_log.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/common/mutex.h"
#include "platform/os/append_file.h"
#include "platform/os/process.h"

namespace velto {
namespace {

// Opened once per process, on first use; -1 when tracing is off.
int TraceFd() {
  static const int fd = [] {
    const char* path = std::getenv("VELTO_TRACE");
    if (!path || !*path)
      return -1;
    return os::OpenForAppend(path);
  }();
  return fd;
}

// VELTO_TRACE_TIME=1: events carry the time they happened at. Off by
// default, so an event's fields stay exactly what they were.
bool TraceTimes() {
  static const bool on = [] {
    const char* value = std::getenv("VELTO_TRACE_TIME");
    return value && std::string_view(value) == "1";
  }();
  return on;
}

// Guards the trace file's appends; the descriptor itself never changes.
Mutex& TraceMutex() {
  static Mutex mutex;
  return mutex;
}

}  // namespace

bool TraceEnabled() {
  return TraceFd() >= 0;
}

void Trace(nlohmann::json event) {
  const int fd = TraceFd();
  if (fd < 0)
    return;
  const auto now = std::chrono::steady_clock::now();
  try {
    if (!event.is_object())
      event = nlohmann::json{{"event", event}};
    event["pid"] = static_cast<int64_t>(os::CurrentProcessId());
    if (TraceTimes()) {
      event["mono_us"] = static_cast<int64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(
              now.time_since_epoch())
              .count());
    }
    std::string line =
        event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    // Each append lands whole; the mutex keeps this process's threads from
    // interleaving even on odd file systems.
    MutexLock lock(&TraceMutex());
    os::AppendToFile(fd, line);
  } catch (...) {
    // Tracing never disturbs the caller.
  }
}

}  // namespace velto
