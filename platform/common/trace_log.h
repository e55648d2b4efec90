// The event log: one JSON object per line in the file VELTO_TRACE names.
#ifndef PLATFORM_COMMON_TRACE_LOG_H_
#define PLATFORM_COMMON_TRACE_LOG_H_

#include <nlohmann/json.hpp>

namespace velto {

// True when VELTO_TRACE names a file (read once per process).
bool TraceEnabled();

// Adds "pid" to |event| (which carries "event") and appends it as one line
// with a single write. With VELTO_TRACE_TIME=1 in the environment it also
// adds "mono_us", the steady clock (CLOCK_MONOTONIC on Linux) in
// microseconds when Trace was called, comparable across processes. Safe on
// any thread; does nothing when disabled.
void Trace(nlohmann::json event);

}  // namespace velto

#endif  // PLATFORM_COMMON_TRACE_LOG_H_
