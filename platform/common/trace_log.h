// The event log: one JSON object per line in the file VELTO_TRACE names.
#ifndef PLATFORM_COMMON_TRACE_LOG_H_
#define PLATFORM_COMMON_TRACE_LOG_H_

#include <nlohmann/json.hpp>

namespace velto {

// True when VELTO_TRACE names a file (read once per process).
bool TraceEnabled();

// Adds "pid" to |event| (which carries "event") and appends it as one line
// with a single write. Safe on any thread; does nothing when disabled.
void Trace(nlohmann::json event);

}  // namespace velto

#endif  // PLATFORM_COMMON_TRACE_LOG_H_
