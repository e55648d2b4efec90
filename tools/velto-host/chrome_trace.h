// The event log of a run (timed: VELTO_TRACE_TIME=1) as Chrome's Trace
// Event Format, which Perfetto's UI and chrome://tracing open as a
// timeline: one track per process and thread.
#ifndef TOOLS_VELTO_HOST_CHROME_TRACE_H_
#define TOOLS_VELTO_HOST_CHROME_TRACE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::host {

class ChromeTrace {
 public:
  ChromeTrace();
  ChromeTrace(const ChromeTrace&) = delete;
  ChromeTrace& operator=(const ChromeTrace&) = delete;
  ~ChromeTrace();

  // Every line of |log|, in order; a last line without its newline counts
  // too. A line that is not an event with "pid" and "mono_us" cannot be
  // placed: it is left out and counted.
  void AddLog(std::string_view log);
  void AddLine(std::string_view line);

  size_t skipped_lines() const { return skipped_lines_; }

  // {"traceEvents":[...],"displayTimeUnit":"ms","otherData":{...}}: a step
  // on one thread ("start_us", "dur_us") as a complete event ("X"), a step
  // that waits ("async") as a begin and end pair ("b", "e") of its own id,
  // any other event as an instant ("i") on its thread; the event's other
  // fields as its "args". Names: the browser process (the one that logged
  // a "process.start"), each child by its "type", threads by "thread".
  void WriteTo(std::ostream& out) const;
  std::string Serialize() const;

 private:
  // Sorted by time, then: complete events before the rest, the longer first,
  // so that a step opens before the steps it holds; the rest in log order.
  struct Entry {
    int64_t ts = 0;
    int group = 0;
    int64_t longest_first = 0;
    int64_t order = 0;
    std::string json;
  };
  // The process the line's event came from, first seen now or before.
  void NoteProcess(int64_t pid);

  std::vector<Entry> entries_;
  size_t lines_ = 0;
  size_t skipped_lines_ = 0;
  int64_t next_async_id_ = 1;
  // In order of first appearance.
  std::vector<int64_t> pids_;
  // pid to the child's type, from "process.start".
  std::map<int64_t, std::string> child_types_;
  std::set<int64_t> launchers_;
  // (pid, tid) to the thread's latest name.
  std::map<std::pair<int64_t, int64_t>, std::string> thread_names_;
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_CHROME_TRACE_H_
