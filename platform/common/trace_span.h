// A step of the event log that takes time: a load, a script's run, a
// dispatch. Its event carries "start_us" and "dur_us" on the log's clock.
#ifndef PLATFORM_COMMON_TRACE_SPAN_H_
#define PLATFORM_COMMON_TRACE_SPAN_H_

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/common/trace_log.h"

namespace velto {

class TraceSpan {
 public:
  // Whether the step runs start to end on one thread, holding only steps of
  // its own (a script's run), or waits on other threads or processes while
  // other steps run (a load): "async": true in the log.
  enum class Kind { kOnThread, kAsync };

  // Not timing: Start() has not been called, or the log is not timed.
  TraceSpan() = default;

  // Starts timing now when the log is timed; does nothing otherwise, so
  // that an untimed run pays for one check.
  static TraceSpan Start(Kind kind = Kind::kOnThread) {
    return TraceTimed() ? TraceSpan(TraceClockMicros(), kind) : TraceSpan();
  }

  bool timing() const { return start_us_ >= 0; }

  // Adds the step's start and its duration up to now to |event| when
  // timing; leaves it as it is otherwise.
  void Stamp(nlohmann::json& event) const;

 private:
  TraceSpan(int64_t start_us, Kind kind) : start_us_(start_us), kind_(kind) {}

  int64_t start_us_ = -1;
  Kind kind_ = Kind::kOnThread;
};

// Traces |event| for a step that began with |span|, stamped, when |span| is
// timing: an event that exists only to time a step says nothing in an
// untimed log.
void TraceStep(const TraceSpan& span, nlohmann::json event);

// A step from here to the end of the scope, on one thread. The event is
// made (by |make_event|, called at once) only when timing.
class ScopedTraceStep {
 public:
  template <typename MakeEvent>
  explicit ScopedTraceStep(MakeEvent make_event) : span_(TraceSpan::Start()) {
    if (span_.timing())
      event_ = make_event();
  }
  ScopedTraceStep(const ScopedTraceStep&) = delete;
  ScopedTraceStep& operator=(const ScopedTraceStep&) = delete;
  ~ScopedTraceStep() { TraceStep(span_, std::move(event_)); }

  bool timing() const { return span_.timing(); }
  // To add what is known only at the end; read only when timing.
  nlohmann::json& event() { return event_; }

 private:
  const TraceSpan span_;
  nlohmann::json event_;
};

}  // namespace velto

#endif  // PLATFORM_COMMON_TRACE_SPAN_H_
