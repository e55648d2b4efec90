// The event log: VELTO_TRACE names a file that every process appends to.
#include "platform/common/trace_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace velto {
namespace {

// Opened once per process, on first use; -1 when tracing is off.
int TraceFd() {
  static const int fd = [] {
    const char* path = std::getenv("VELTO_TRACE");
    if (!path || !*path)
      return -1;
    int f;
    do {
      f = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (f < 0 && errno == EINTR);
    return f;
  }();
  return fd;
}

std::mutex& TraceMutex() {
  static std::mutex mutex;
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
  try {
    if (!event.is_object())
      event = nlohmann::json{{"event", event}};
    event["pid"] = static_cast<int64_t>(::getpid());
    std::string line =
        event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    // O_APPEND makes each write land at the end on its own; the mutex keeps
    // this process's threads from interleaving even on odd file systems.
    std::lock_guard<std::mutex> lock(TraceMutex());
    ssize_t n;
    do {
      n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
  } catch (...) {
    // Tracing never disturbs the caller.
  }
}

}  // namespace velto
