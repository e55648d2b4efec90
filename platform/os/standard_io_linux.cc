/*
 * Does console input and output straight on the descriptors, without stdio's buffers. Both output
 * functions share one loop, which runs until the text is gone or an error ends it. Input is
 * gathered in chunks until it ends, and interrupted calls are retried on both sides.
 */
#include "platform/os/standard_io.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velto::os {
namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n > 0) {
      // A write may take only part: if 4 of 10 bytes go, the other 6 are tried next.
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A reader may have made the descriptor non-blocking.
    if (n < 0 && errno == EAGAIN) {
      // Sleeps, with no time limit, until the descriptor can take bytes, instead of spinning on
      // EAGAIN.
      pollfd ready = {fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
        continue;
      }
    }
    return;
  }
}

}  // namespace

InputKind StandardInputKind() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) {
    return InputKind::kClosed;
  }
  return S_ISREG(info.st_mode) ? InputKind::kFile : InputKind::kStream;
}

bool ReadAllStandardInput(std::string* text, std::string* error) {
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n > 0) {
      // Appends, so what the caller had in the string stays, as do chunks read before a failure.
      text->append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0 || errno == EBADF) {
      return true;
    }
    if (errno == EINTR) {
      continue;
    }
    *error = std::string("cannot read stdin: ") + std::strerror(errno);
    return false;
  }
}

void WriteStandardOutput(std::string_view text) {
  WriteAll(STDOUT_FILENO, text);
}

void WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text);
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

// Directories can pass the X_OK check too, hence the test for a regular file; stat follows
// symbolic links.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string_view ExecutableSuffix() {
  return "";
}

}  // namespace velto::os
