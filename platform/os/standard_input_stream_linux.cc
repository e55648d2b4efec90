#include "platform/os/standard_input_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace velto::os {

// Stop() writes to a pipe of its own, which Read() polls beside the input.
struct StandardInputStream::State {
  int stop_read = -1;
  int stop_write = -1;
};

StandardInputStream::StandardInputStream()
    : state_(std::make_unique<State>()) {}

StandardInputStream::~StandardInputStream() {
  if (state_->stop_read >= 0) {
    ::close(state_->stop_read);
  }
  if (state_->stop_write >= 0) {
    ::close(state_->stop_write);
  }
}

bool StandardInputStream::Open() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  state_->stop_read = fds[0];
  state_->stop_write = fds[1];
  return true;
}

std::ptrdiff_t StandardInputStream::Read(char* buffer, size_t size) {
  while (true) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {state_->stop_read, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return 0;
    }
    if (fds[1].revents != 0) {
      return -1;
    }
    const ssize_t n = ::read(STDIN_FILENO, buffer, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    return n < 0 ? 0 : n;
  }
}

void StandardInputStream::Stop() {
  // The byte stays in the pipe, so every later Read sees it too.
  const char byte = 0;
  ssize_t n;
  do {
    n = ::write(state_->stop_write, &byte, 1);
  } while (n < 0 && errno == EINTR);
}

}  // namespace velto::os
