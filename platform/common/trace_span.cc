#include "platform/common/trace_span.h"

namespace velto {

void TraceSpan::Stamp(nlohmann::json& event) const {
  if (!timing() || !event.is_object())
    return;
  // Both ends read from the one clock, each cut to whole microseconds, so
  // that a step inside another ends inside it too.
  const int64_t end_us = TraceClockMicros();
  event["start_us"] = start_us_;
  event["dur_us"] = end_us - start_us_;
  if (kind_ == Kind::kAsync)
    event["async"] = true;
}

void TraceStep(const TraceSpan& span, nlohmann::json event) {
  if (!span.timing())
    return;
  span.Stamp(event);
  Trace(std::move(event));
}

}  // namespace velto
