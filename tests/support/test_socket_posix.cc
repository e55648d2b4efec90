/*
 * Wraps the POSIX calls around descriptors opened close-on-exec, so that programs a test starts do
 * not inherit them. Waiters poll their own handle together with the read end of a pipe; a byte
 * left unread there releases all of them, including those that start waiting later.
 */
#include "tests/support/test_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velto::test::socket {

Handle BindLoopback(bool listen, int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return kInvalid;
  }
  // The port is left at zero, which asks the kernel for a free one; getsockname then reads back
  // its choice.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      (listen && ::listen(fd, 16) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return kInvalid;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

Handle Accept(Handle listener) {
  const int fd =
      ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? kInvalid : fd;
}

long Receive(Handle handle, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::recv(static_cast<int>(handle), buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

bool SendAll(Handle handle, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a send to a closed connection fail here instead of raising SIGPIPE, which
    // would end the process. A send may take only part of the data, so the loop goes on from
    // |sent|.
    const ssize_t n = ::send(static_cast<int>(handle), data.data() + sent,
                             data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

void ResetOnClose(Handle handle) {
  // Lingering on with a time of zero makes close drop unsent data and send a reset.
  linger hard = {1, 0};
  ::setsockopt(static_cast<int>(handle), SOL_SOCKET, SO_LINGER, &hard,
               sizeof(hard));
}

void Close(Handle handle) {
  if (handle != kInvalid) {
    ::close(static_cast<int>(handle));
  }
}

bool MakeWakePair(Handle* read, Handle* write) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  *read = fds[0];
  *write = fds[1];
  return true;
}

void Signal(Handle write) {
  // Never read: every waiter sees the other end readable from now on.
  const char byte = 0;
  while (::write(static_cast<int>(write), &byte, 1) < 0 && errno == EINTR) {
  }
}

bool WaitReadable(Handle wake, Handle handle, int timeout_ms) {
  pollfd fds[2] = {{static_cast<int>(wake), POLLIN, 0},
                   {static_cast<int>(handle), POLLIN, 0}};
  // Without a handle only the wake end is polled, which turns the call into a sleep that Signal
  // can cut short.
  const nfds_t count = handle != kInvalid ? 2 : 1;
  int ready;
  do {
    ready = ::poll(fds, count, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  // The wake end wins when both are readable. A timeout returns true, and so does a hang-up on
  // |handle|, which the caller's next read then reports.
  return ready >= 0 && !(fds[0].revents & POLLIN);
}

}  // namespace velto::test::socket
