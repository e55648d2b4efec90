/*
 * Reads and replaces files through plain POSIX descriptors, retrying a read or write that a signal
 * interrupts. A replacement goes through open, write, fsync and rename in that order, and a
 * failure after the open unlinks the temporary file. Missing directories are made from the top
 * down by recursion.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/whole_file.h"

namespace velto::os {
namespace {

// Reads errno, so it must run before close or unlink, which may overwrite it.
std::string Reason(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    // A write may take only a part: if 4 of 10 bytes went out, the next call starts at the fifth.
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string contents;
  char buffer[16384];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    contents.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return contents;
}

bool ReplaceWholeFile(const std::string& path,
                      std::string_view contents,
                      std::string* error) {
  const std::string temporary = path + ".new";
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = Reason("open");
    return false;
  }
  if (!WriteAll(fd, contents) || fsync(fd) != 0) {
    *error = Reason("write");
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  close(fd);
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    *error = Reason("rename");
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool MakeDirectories(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode);
  }
  // For "/a/b" the slash is at 2, so "/a" comes first; there it is at 0 and the recursion ends.
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 &&
      !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  // EEXIST passes because the directory may appear after the stat, as for "a/b/", where the
  // recursion has just made "a/b".
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace velto::os
