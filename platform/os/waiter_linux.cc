// A wake-up pipe polled together with the watched descriptors.
#include "platform/os/waiter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace velto::os {

struct Waiter::Handles {
  int read = -1;
  int write = -1;
};

Waiter::Waiter() : handles_(std::make_unique<Handles>()) {
  int fds[2];
  // Both ends are non-blocking: Wake() must not stall on a full pipe, and the drain loop in Wait()
  // has to end once the pipe is empty.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    handles_->read = fds[0];
    handles_->write = fds[1];
  }
}

Waiter::~Waiter() {
  if (handles_->read >= 0)
    close(handles_->read);
  if (handles_->write >= 0)
    close(handles_->write);
}

void Waiter::Wake() {
  if (handles_->write < 0)
    return;
  const char byte = 0;
  // A full pipe already holds a pending wake-up.
  while (write(handles_->write, &byte, 1) < 0 && errno == EINTR) {
  }
}

std::vector<int> Waiter::Wait(const std::vector<int>& watched, int timeout_ms) {
  std::vector<pollfd> fds;
  fds.reserve(watched.size() + 1);
  // Entry 0 is the pipe, so watched descriptors start at 1. poll() skips a negative descriptor, so
  // the others still work without a pipe.
  fds.push_back({handles_->read, POLLIN, 0});
  for (int fd : watched)
    fds.push_back({fd, POLLIN, 0});
  std::vector<int> readable;
  if (poll(fds.data(), fds.size(), timeout_ms) <= 0)
    return readable;
  if (fds[0].revents) {
    char buffer[64];
    while (read(handles_->read, buffer, sizeof(buffer)) > 0) {
    }
  }
  for (size_t i = 1; i < fds.size(); ++i) {
    // Tests any event, not only POLLIN: a hang-up or error also counts as readable.
    if (fds[i].revents)
      readable.push_back(fds[i].fd);
  }
  return readable;
}

}  // namespace velto::os
