// A renderer that breaks the IPC protocol on purpose, started by a browser
// process as its browser_subprocess_path. The environment says how:
//   VELTO_FAKE_RENDERER_MODE    a name of MalformedFrames(), "truncated",
//                               "nonsense" or "stall"
//   VELTO_FAKE_RENDERER_REAL    the real renderer, run instead for the first
//   VELTO_FAKE_RENDERER_REAL_LAUNCHES  launches (default none), counted with
//   VELTO_FAKE_RENDERER_STATE   files in this directory
// It sends a page's call ("fake:before"), then what the mode says, then a
// call the browser must not see after a fault ("fake:after"); then it reads
// until the browser closes the channel, and exits 0. "stall" breaks the
// protocol like "unknown_kind" and then never exits by itself. "exit:N"
// breaks nothing: after its first call it exits with N, as a renderer whose
// sanitizer found a fault does.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/e2e/fake_renderer/bad_frames.h"

namespace {

constexpr int kExitUsage = 64;

void DrainUntilClosed(int fd) {
  char buffer[4096];
  while (true) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n == 0 || (n < 0 && errno != EINTR))
      return;
  }
}

int IpcFd(int argc, char** argv) {
  constexpr std::string_view kSwitch = "--ipc-fd=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kSwitch))
      return std::atoi(argv[i] + kSwitch.size());
  }
  return -1;
}

// Launches are numbered 1, 2, ... by the files they create in |dir|.
int LaunchNumber(const std::filesystem::path& dir) {
  for (int n = 1;; ++n) {
    const std::string path = (dir / ("launch." + std::to_string(n))).string();
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd >= 0) {
      ::close(fd);
      return n;
    }
    if (errno != EEXIST)
      return -1;
  }
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The bytes |mode| sends after "fake:before"; false for an unknown mode.
bool SendMode(int fd, const std::string& mode) {
  using velto::e2e::BadFrame;
  const std::string fault = mode == "stall" ? "unknown_kind" : mode;
  for (const BadFrame& frame : velto::e2e::MalformedFrames()) {
    if (frame.name == fault) {
      velto::e2e::SendAll(fd, frame.bytes);
      return true;
    }
  }
  if (mode == "truncated") {
    velto::e2e::SendAll(fd, velto::e2e::TruncatedFrame());
    ::shutdown(fd, SHUT_WR);
    return true;
  }
  if (mode == "nonsense") {
    for (const std::string& frame : velto::e2e::NonsenseForBrowser())
      velto::e2e::SendAll(fd, frame);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string real = Env("VELTO_FAKE_RENDERER_REAL");
  const int real_launches =
      std::atoi(Env("VELTO_FAKE_RENDERER_REAL_LAUNCHES").c_str());
  if (!real.empty() && real_launches > 0) {
    const int launch = LaunchNumber(Env("VELTO_FAKE_RENDERER_STATE"));
    if (launch > 0 && launch <= real_launches) {
      ::execv(real.c_str(), argv);
      return kExitUsage;
    }
  }

  const int fd = IpcFd(argc, argv);
  const std::string mode = Env("VELTO_FAKE_RENDERER_MODE");
  if (fd < 0)
    return kExitUsage;
  velto::e2e::SendAll(fd, velto::e2e::PageCallFrame("getToken", "fake:before"));
  constexpr std::string_view kExit = "exit:";
  if (mode.starts_with(kExit))
    return std::atoi(mode.c_str() + kExit.size());
  if (!SendMode(fd, mode))
    return kExitUsage;
  velto::e2e::SendAll(fd, velto::e2e::PageCallFrame("getToken", "fake:after"));
  if (mode == "stall") {
    while (true)
      ::pause();
  }
  DrainUntilClosed(fd);
  return 0;
}
