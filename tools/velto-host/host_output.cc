#include "tools/velto-host/host_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"

namespace velto::host {
namespace {

// What cannot be written (a reader that went away) is dropped, as stdio
// would drop it.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A reader may have made the descriptor non-blocking.
    if (n < 0 && errno == EAGAIN) {
      pollfd ready = {fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
        continue;
      }
    }
    return;
  }
}

}  // namespace

HostOutput::HostOutput() = default;

HostOutput::~HostOutput() = default;

void HostOutput::Print(std::string_view line) {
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
  Flush();
  WriteAll(STDERR_FILENO, "velto-host: " + text + "\n");
}

void HostOutput::Flush() {
  if (gathered_.empty()) {
    return;
  }
  WriteAll(STDOUT_FILENO, gathered_);
  gathered_.clear();
  // A burst's buffer is kept for the next; a huge line's is not.
  if (gathered_.capacity() > 2 * kMaxGathered) {
    gathered_.shrink_to_fit();
  }
}

void HostOutput::OnFlushTask() {
  flush_posted_ = false;
  Flush();
}

}  // namespace velto::host
