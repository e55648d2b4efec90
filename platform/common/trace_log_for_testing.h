// What only tests use of the event log (trace_log.cc): kept out of
// trace_log.h so that no product code can reach it. A test of platform code
// that runs in its own process reads what that code logged here, instead of
// running itself again with VELTO_TRACE set (the file is chosen once per
// process).
#ifndef PLATFORM_COMMON_TRACE_LOG_FOR_TESTING_H_
#define PLATFORM_COMMON_TRACE_LOG_FOR_TESTING_H_

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"
#include "platform/common/trace_log.h"

namespace velto {

// While it lives, every event this process traces, on any thread, is kept
// here too, read back from the very line the file gets ("pid" and all),
// whether or not VELTO_TRACE names a file; TraceEnabled() is true
// meanwhile. A timed sink makes the log timed too (TraceTimed(), as
// VELTO_TRACE_TIME=1 does, which a process reads once). Sinks nest: the
// latest one made collects.
class TraceSinkForTesting {
 public:
  enum class Times { kUntimed, kTimed };

  explicit TraceSinkForTesting(Times times = Times::kUntimed);
  TraceSinkForTesting(const TraceSinkForTesting&) = delete;
  TraceSinkForTesting& operator=(const TraceSinkForTesting&) = delete;
  ~TraceSinkForTesting();

  // Every event so far, in the order they were logged.
  std::vector<nlohmann::json> Events() const;
  // Those whose "event" is |name|.
  std::vector<nlohmann::json> EventsNamed(std::string_view name) const;

 private:
  friend void Trace(nlohmann::json event);

  void Add(const std::string& line);

  const bool timed_;
  TraceSinkForTesting* const previous_;
  mutable Mutex mutex_;
  std::vector<nlohmann::json> events_ GUARDED_BY(mutex_);
};

}  // namespace velto

#endif  // PLATFORM_COMMON_TRACE_LOG_FOR_TESTING_H_
