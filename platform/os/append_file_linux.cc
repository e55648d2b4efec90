#include "platform/os/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velto::os {

int OpenForAppend(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void AppendToFile(int fd, std::string_view data) {
  // O_APPEND makes one write land at the end on its own.
  ssize_t n;
  do {
    n = ::write(fd, data.data(), data.size());
  } while (n < 0 && errno == EINTR);
}

}  // namespace velto::os
