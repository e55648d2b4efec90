#include "tools/velto-host/host_output.h"

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/common/thread_check.h"
#include "platform/os/standard_io.h"

namespace velto::host {

HostOutput::HostOutput() = default;

HostOutput::~HostOutput() = default;

void HostOutput::Print(std::string_view line) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  gathered_.append(line);
  if (gathered_.size() >= kMaxGathered) {
    Flush();
    return;
  }
  if (flush_posted_) {
    return;
  }
  // Queued behind the batch being handled and whatever else waits. Once the
  // UI thread's loop is gone nothing would run it: the lines go at once.
  flush_posted_ =
      CefPostTask(TID_UI, base::Bind(&HostOutput::OnFlushTask, this));
  if (!flush_posted_) {
    Flush();
  }
}

void HostOutput::Note(const std::string& text) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  Flush();
  os::WriteStandardError("velto-host: " + text + "\n");
}

void HostOutput::Flush() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (gathered_.empty()) {
    return;
  }
  os::WriteStandardOutput(gathered_);
  gathered_.clear();
  // A burst's buffer is kept for the next; a huge line's is not.
  if (gathered_.capacity() > 2 * kMaxGathered) {
    gathered_.shrink_to_fit();
  }
}

void HostOutput::OnFlushTask() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  flush_posted_ = false;
  Flush();
}

}  // namespace velto::host
