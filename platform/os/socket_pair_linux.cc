/*
 * Makes the pair from unnamed Unix stream sockets, close-on-exec from creation, so a concurrent
 * fork and exec cannot inherit them.
 */
#include "platform/os/socket_pair.h"

#include <sys/socket.h>
#include <unistd.h>

namespace velto::os {

std::optional<std::pair<int, int>> CreateSocketPair() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    return std::nullopt;
  }
  return std::make_pair(fds[0], fds[1]);
}

void CloseDescriptor(int fd) {
  close(fd);
}

}  // namespace velto::os
