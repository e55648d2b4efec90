/*
 * Plays the browser end of a renderer's channel over a connected socket pair. One descriptor stays
 * here for sending and receiving; RendererIo() describes how the child inherits the other, which
 * ReleaseTheirs() closes here once the child runs. Incoming bytes pass through the decoder into a
 * list of messages that WaitFor() searches and keeps.
 */
#include "tests/e2e/fake_browser.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/os/socket_pair.h"
#include "tests/e2e/fake_renderer/bad_frames.h"

namespace velto::e2e {

FakeBrowser::FakeBrowser() {
  const std::optional<std::pair<int, int>> fds = os::CreateSocketPair();
  if (!fds)
    return;
  ours_ = fds->first;
  theirs_ = fds->second;
}

FakeBrowser::~FakeBrowser() {
  ReleaseTheirs();
  Close();
}

ChildProcessIo FakeBrowser::RendererIo() const {
  ChildProcessIo io;
  io.inherit_fd = theirs_;
  io.inherit_as = 3;
  return io;
}

// While this copy stays open, the renderer's exit does not end the stream and WaitFor() runs to
// its timeout. Resetting to -1 makes a second call harmless.
void FakeBrowser::ReleaseTheirs() {
  if (theirs_ >= 0)
    ::close(theirs_);
  theirs_ = -1;
}

bool FakeBrowser::SendBytes(std::string_view bytes) {
  return SendAll(ours_, bytes);
}

bool FakeBrowser::Send(const ipc::Message& message) {
  return SendBytes(ipc::EncodeFrame(message));
}

void FakeBrowser::ShutdownSending() {
  if (ours_ >= 0)
    ::shutdown(ours_, SHUT_WR);
}

void FakeBrowser::Close() {
  if (ours_ >= 0)
    ::close(ours_);
  ours_ = -1;
}

std::optional<ipc::Message> FakeBrowser::WaitFor(
    const std::function<bool(const ipc::Message&)>& match,
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Starts at 0 in each call, so a message read by an earlier WaitFor() can match again.
  size_t checked = 0;
  while (ours_ >= 0) {
    for (; checked < received_.size(); ++checked) {
      if (match(received_[checked]))
        return received_[checked];
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return std::nullopt;
    pollfd p{ours_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return std::nullopt;
    char buffer[64 * 1024];
    const ssize_t n = ::recv(ours_, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return std::nullopt;
    // One read may bring part of a frame or several frames, so the loop takes out each complete
    // message before matching resumes.
    decoder_.Append(std::string_view(buffer, static_cast<size_t>(n)));
    ipc::Message message;
    while (decoder_.Next(&message) == ipc::FrameDecoder::Status::kMessage)
      received_.push_back(std::move(message));
  }
  return std::nullopt;
}

}  // namespace velto::e2e
