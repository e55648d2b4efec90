#include "tools/velto-host/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/threads.h"

namespace velto::host {

LineReader::LineReader(int fd, LineHandler on_line, EndHandler on_end)
    : fd_(fd), on_line_(std::move(on_line)), on_end_(std::move(on_end)) {}

LineReader::~LineReader() {
  if (thread_.joinable()) {
    const char byte = 0;
    ssize_t n;
    do {
      n = ::write(stop_write_, &byte, 1);
    } while (n < 0 && errno == EINTR);
    thread_.join();
  }
  if (stop_read_ >= 0) {
    ::close(stop_read_);
  }
  if (stop_write_ >= 0) {
    ::close(stop_write_);
  }
}

bool LineReader::Start() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  stop_read_ = fds[0];
  stop_write_ = fds[1];
  thread_ = std::thread([this] {
    os::SetCurrentThreadName("stdin-reader");
    Run();
  });
  return true;
}

void LineReader::Run() {
  std::string pending;
  char buffer[4096];
  while (true) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_read_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (fds[1].revents != 0) {
      return;
    }
    const ssize_t n = ::read(fd_, buffer, sizeof(buffer));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    pending.append(buffer, static_cast<size_t>(n));
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      on_line_(pending.substr(0, newline));
      pending.erase(0, newline + 1);
    }
  }
  // A last line without its newline still counts.
  if (!pending.empty()) {
    on_line_(pending);
  }
  on_end_();
}

}  // namespace velto::host
