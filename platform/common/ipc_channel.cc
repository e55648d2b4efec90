// One end of the IPC socket: a reader thread and thread-safe sending.
#include "platform/common/ipc_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/common/trace_log.h"

namespace velto::ipc {

struct Channel::State {
  State(int socket, std::string peer)
      : fd(socket), peer_name(std::move(peer)) {}
  ~State() {
    if (fd >= 0)
      ::close(fd);
  }

  // Shuts the socket down once; reading and sending end.
  void Shutdown() {
    if (!shut_down.exchange(true))
      ::shutdown(fd, SHUT_RDWR);
  }

  int fd;  // -1 once closed; changes under send_mutex after the reader ends
  const std::string peer_name;
  std::mutex send_mutex;
  bool send_closed = false;  // guarded by send_mutex
  std::atomic<bool> shut_down{false};
  std::atomic<bool> closing{false};  // a local Close began: no callbacks
  MessageCallback on_message;
  ClosedCallback on_closed;
};

Channel::Channel(int fd, std::string peer_name)
    : state_(std::make_shared<State>(fd, std::move(peer_name))) {}

Channel::~Channel() {
  Close();
}

void Channel::Start(MessageCallback on_message, ClosedCallback on_closed) {
  std::lock_guard<std::mutex> lock(close_mutex_);
  if (reader_.joinable() || state_->closing)
    return;
  state_->on_message = std::move(on_message);
  state_->on_closed = std::move(on_closed);
  reader_ = std::thread(&Channel::ReadLoop, state_);
}

bool Channel::Send(const Message& message) {
  const std::string frame = EncodeFrame(message);
  if (frame.size() - 4 > kMaxPayloadSize)
    return false;
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.send_mutex);
  if (s.send_closed || s.shut_down)
    return false;
  size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n =
        ::send(s.fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{s.fd, POLLOUT, 0};
      ::poll(&p, 1, 1000);
      continue;
    }
    // A frame may be half written: nothing more can go on this stream.
    s.send_closed = true;
    return false;
  }
  return true;
}

void Channel::Close() {
  std::lock_guard<std::mutex> lock(close_mutex_);
  state_->closing = true;
  {
    std::lock_guard<std::mutex> send_lock(state_->send_mutex);
    state_->send_closed = true;
  }
  state_->Shutdown();
  if (reader_.joinable()) {
    if (reader_.get_id() == std::this_thread::get_id()) {
      // On the reader thread: it owns a reference to the state and finishes
      // after the current callback returns.
      reader_.detach();
      reader_detached_ = true;
      return;
    }
    reader_.join();
  }
  // A detached reader may still be reading: the state closes the descriptor
  // when the reader lets it go.
  if (reader_detached_)
    return;
  // The reader is gone (or never ran): close the descriptor now.
  std::lock_guard<std::mutex> send_lock(state_->send_mutex);
  if (state_->fd >= 0) {
    ::close(state_->fd);
    state_->fd = -1;
  }
}

void Channel::ReadLoop(std::shared_ptr<State> state) {
  State& s = *state;
  FrameDecoder decoder;
  std::string error;
  bool failed = false;
  char buf[64 * 1024];
  while (!failed) {
    const ssize_t n = ::recv(s.fd, buf, sizeof(buf), 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      if (errno == ECONNRESET || s.closing)
        break;  // peer went away
      error = std::string("recv failed: ") + std::strerror(errno);
      failed = true;
      break;
    }
    if (n == 0) {
      if (decoder.buffered() != 0 && !s.closing) {
        error = "stream ended inside a frame (" +
                std::to_string(decoder.buffered()) + " bytes pending)";
        failed = true;
      }
      break;
    }
    decoder.Append(std::string_view(buf, static_cast<size_t>(n)));
    while (true) {
      if (s.closing)
        break;
      Message message;
      const FrameDecoder::Status status = decoder.Next(&message);
      if (status == FrameDecoder::Status::kNeedMore)
        break;
      if (status == FrameDecoder::Status::kError) {
        error = decoder.error();
        failed = true;
        break;
      }
      if (s.on_message)
        s.on_message(std::move(message));
    }
    if (s.closing)
      break;
  }
  if (failed) {
    Trace({{"event", "ipc.error"}, {"peer", s.peer_name}, {"error", error}});
  }
  {
    std::lock_guard<std::mutex> lock(s.send_mutex);
    s.send_closed = true;
  }
  s.Shutdown();
  if (!s.closing && s.on_closed)
    s.on_closed(failed ? error : std::string());
  // Drop the callbacks (and whatever they hold) on this thread.
  s.on_message = nullptr;
  s.on_closed = nullptr;
}

}  // namespace velto::ipc
