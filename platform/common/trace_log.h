// The event log: one JSON object per line in the file VELTO_TRACE names.
#ifndef PLATFORM_COMMON_TRACE_LOG_H_
#define PLATFORM_COMMON_TRACE_LOG_H_

#include <cstdint>

#include <nlohmann/json.hpp>

namespace velto {

// True when VELTO_TRACE names a file (read once per process).
bool TraceEnabled();

// True when the log is on and timed: VELTO_TRACE_TIME=1 as well (read once
// per process). Steps that take time are logged only then.
bool TraceTimed();

// The clock of the log's times: the steady clock (CLOCK_MONOTONIC on Linux,
// QueryPerformanceCounter on Windows) in microseconds, one clock for every
// process of the machine.
int64_t TraceClockMicros();

// Adds "pid" to |event| (which carries "event") and appends it as one line
// with a single write. In a timed log it also adds "mono_us", the clock
// when Trace was called, "tid", the thread's system id, and "thread", the
// platform's name for it (ui, io, render, ipc-reader, ...) when it has one.
// Safe on any thread; does nothing when disabled.
void Trace(nlohmann::json event);

}  // namespace velto

#endif  // PLATFORM_COMMON_TRACE_LOG_H_
