// The check a process makes as it ends: every thread the process started
// should have been stopped and joined by then.
#ifndef PLATFORM_COMMON_EXIT_THREADS_H_
#define PLATFORM_COMMON_EXIT_THREADS_H_

namespace velto {

// Notes the threads that run before the process's own code does (a
// sanitizer's runtime starts one): they are not the process's to stop.
// Called first thing in main.
void NoteThreadsAtStart();

// Traces a "process.threads" event naming the threads, other than the
// caller and those noted at start, that are still running. A thread left
// running while the process exits races the exit: sanitizers' at-exit
// checks, static destructors and the runtime all run under its feet. Does
// nothing when the event log is off.
void TraceThreadsLeftAtExit();

}  // namespace velto

#endif  // PLATFORM_COMMON_EXIT_THREADS_H_
