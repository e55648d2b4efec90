// A stream socket of a socket pair.
#include "platform/os/byte_pipe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velto::os {

struct BytePipe::Handles {
  int fd = -1;
};

BytePipe::BytePipe(int fd) : handles_(std::make_unique<Handles>()) {
  handles_->fd = fd;
}

BytePipe::~BytePipe() {
  Close();
}

// |capacity| must be above 0: recv returns 0 for an empty buffer too, which would read as kEnd
// here.
BytePipe::ReadResult BytePipe::Read(char* buffer, size_t capacity) {
  while (true) {
    const ssize_t n = recv(handles_->fd, buffer, capacity, 0);
    if (n > 0)
      return {ReadStatus::kData, static_cast<size_t>(n), {}};
    if (n == 0)
      return {ReadStatus::kEnd, 0, {}};
    if (errno == EINTR)
      continue;
    // A peer that ended with bytes of ours unread resets the stream; it is
    // gone all the same.
    if (errno == ECONNRESET)
      return {ReadStatus::kEnd, 0, {}};
    return {ReadStatus::kError, 0,
            std::string("recv failed: ") + std::strerror(errno)};
  }
}

std::optional<size_t> BytePipe::WriteNow(std::string_view data) {
  ssize_t n;
  do {
    // MSG_DONTWAIT makes this one call non-blocking whatever the socket's mode, and MSG_NOSIGNAL
    // turns a broken stream into EPIPE instead of a SIGPIPE that could end the process.
    n = send(handles_->fd, data.data(), data.size(),
             MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n >= 0)
    return static_cast<size_t>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK)
    return 0;
  return std::nullopt;
}

bool BytePipe::WriteAll(std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = send(handles_->fd, data.data() + done, data.size() - done,
                           MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    // An inherited socket may have been left non-blocking.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{handles_->fd, POLLOUT, 0};
      // The result is not needed: the next send finds out whether there is room or the stream has
      // broken.
      poll(&p, 1, 1000);
      continue;
    }
    return false;
  }
  return true;
}

void BytePipe::Shutdown() {
  // The descriptor stays open, so its number cannot be reused while another thread is still inside
  // recv or send.
  if (handles_->fd >= 0)
    shutdown(handles_->fd, SHUT_RDWR);
}

void BytePipe::Close() {
  if (handles_->fd >= 0) {
    close(handles_->fd);
    // Turns a second Close, or a later Shutdown, into a no-op.
    handles_->fd = -1;
  }
}

}  // namespace velto::os
