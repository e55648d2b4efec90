// The event log: VELTO_TRACE names a file that every process appends to.
#include "platform/common/trace_log.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_log_for_testing.h"
#include "platform/os/append_file.h"
#include "platform/os/process.h"
#include "platform/os/threads.h"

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

// VELTO_TRACE_TIME=1: events carry the time and thread they happened on,
// and steps their durations. Off by default, so an event's fields stay
// exactly what they were.
bool TraceTimes() {
  static const bool on = [] {
    const char* value = std::getenv("VELTO_TRACE_TIME");
    return value && std::string_view(value) == "1";
  }();
  return on;
}

// Guards the trace file's appends (the descriptor itself never changes)
// and the test sink.
struct TraceState {
  Mutex mutex;
  TraceSinkForTesting* sink GUARDED_BY(mutex) = nullptr;
  // Read without the lock, so that a product without a file pays nothing.
  std::atomic<bool> has_sink{false};
  // Only with a sink.
  std::atomic<bool> sink_timed{false};
};

TraceState& State() {
  static TraceState state;
  return state;
}

TraceSinkForTesting* ExchangeSink(TraceSinkForTesting* sink, bool timed) {
  TraceState& state = State();
  MutexLock lock(&state.mutex);
  TraceSinkForTesting* previous = state.sink;
  state.sink = sink;
  state.sink_timed.store(sink != nullptr && timed, std::memory_order_release);
  state.has_sink.store(sink != nullptr, std::memory_order_release);
  return previous;
}

// The thread's own name, else the name of the platform thread it is
// registered as ("ui", "render", ...); empty for neither.
std::string ThreadName() {
  std::string name = os::CurrentThreadName();
  if (name.empty()) {
    name = CurrentNamedThreadName();
    if (name == "unnamed")
      return {};
  }
  return ToLowerAscii(std::move(name));
}

int64_t Micros(std::chrono::steady_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             time.time_since_epoch())
      .count();
}

}  // namespace

bool TraceEnabled() {
  return TraceFd() >= 0 || State().has_sink.load(std::memory_order_acquire);
}

bool TraceTimed() {
  // Asked before every step a dispatch or a load makes: one flag read when
  // the answer is no.
  static const bool file_timed = TraceFd() >= 0 && TraceTimes();
  return file_timed || State().sink_timed.load(std::memory_order_acquire);
}

int64_t TraceClockMicros() {
  return Micros(std::chrono::steady_clock::now());
}

void Trace(nlohmann::json event) {
  const int fd = TraceFd();
  TraceState& state = State();
  if (fd < 0 && !state.has_sink.load(std::memory_order_acquire))
    return;
  const auto now = std::chrono::steady_clock::now();
  try {
    if (!event.is_object())
      event = nlohmann::json{{"event", event}};
    event["pid"] = static_cast<int64_t>(os::CurrentProcessId());
    if (TraceTimed()) {
      event["mono_us"] = Micros(now);
      event["tid"] = os::CurrentThreadId();
      if (std::string thread = ThreadName(); !thread.empty())
        event["thread"] = std::move(thread);
    }
    std::string line =
        event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    // Each append lands whole; the mutex keeps this process's threads from
    // interleaving even on odd file systems.
    MutexLock lock(&state.mutex);
    if (state.sink)
      state.sink->Add(line);
    if (fd >= 0)
      os::AppendToFile(fd, line);
  } catch (...) {
    // Tracing never disturbs the caller.
  }
}

TraceSinkForTesting::TraceSinkForTesting(Times times)
    : timed_(times == Times::kTimed), previous_(ExchangeSink(this, timed_)) {}

TraceSinkForTesting::~TraceSinkForTesting() {
  ExchangeSink(previous_, previous_ && previous_->timed_);
}

std::vector<nlohmann::json> TraceSinkForTesting::Events() const {
  MutexLock lock(&mutex_);
  return events_;
}

std::vector<nlohmann::json> TraceSinkForTesting::EventsNamed(
    std::string_view name) const {
  std::vector<nlohmann::json> named;
  MutexLock lock(&mutex_);
  for (const nlohmann::json& event : events_) {
    if (event.value("event", "") == name)
      named.push_back(event);
  }
  return named;
}

void TraceSinkForTesting::Add(const std::string& line) {
  nlohmann::json event = nlohmann::json::parse(line);
  MutexLock lock(&mutex_);
  events_.push_back(std::move(event));
}

}  // namespace velto
