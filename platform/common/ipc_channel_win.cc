// The channel of ipc_channel.h in the Windows build, over one end of an
// overlapped duplex pipe (Win32 has no socketpair or poll): a reader thread
// decodes frames, and Send writes its frame at once under a lock.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/common/ipc_channel.h"
#include "platform/common/trace_log.h"

namespace velto::ipc {
namespace {

constexpr DWORD kReadBufferSize = 64 * 1024;
constexpr DWORD kMaxWriteChunk = 1024 * 1024;

HANDLE EventHandle() {
  return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// Waits for an overlapped transfer that ReadFile or WriteFile started.
// False with |error| when it failed, or when |stop| was set first; the
// transfer is then cancelled, and |overlapped| free again.
bool FinishTransfer(HANDLE handle,
                    HANDLE stop,
                    OVERLAPPED* overlapped,
                    BOOL completed,
                    DWORD* bytes,
                    DWORD* error) {
  if (!completed) {
    const DWORD started = GetLastError();
    if (started != ERROR_IO_PENDING) {
      *error = started;
      return false;
    }
    const HANDLE events[] = {overlapped->hEvent, stop};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
      CancelIoEx(handle, overlapped);
      GetOverlappedResult(handle, overlapped, bytes, TRUE);
      *error = ERROR_OPERATION_ABORTED;
      return false;
    }
  }
  if (!GetOverlappedResult(handle, overlapped, bytes, TRUE)) {
    *error = GetLastError();
    return false;
  }
  return true;
}

bool IsPeerGone(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
         error == ERROR_NO_DATA;
}

}  // namespace

struct Channel::State {
  State(HANDLE pipe, std::string peer)
      : handle(pipe),
        peer_name(std::move(peer)),
        stop(EventHandle()),
        write_event(EventHandle()) {}
  ~State() {
    if (handle)
      CloseHandle(handle);
    CloseHandle(stop);
    CloseHandle(write_event);
  }

  // Once: pending and later transfers end. The peer sees the end when the
  // handle closes, right after the reader lets go of it.
  void Shutdown() {
    if (!shut_down.exchange(true))
      SetEvent(stop);
  }

  HANDLE handle;  // null once closed; changes under send_mutex
  const std::string peer_name;
  const HANDLE stop;
  std::mutex send_mutex;
  const HANDLE write_event;  // guarded by send_mutex
  bool send_closed = false;  // guarded by send_mutex
  std::atomic<bool> shut_down{false};
  std::atomic<bool> closing{false};  // a local Close began: no callbacks
  MessageCallback on_message;
  ClosedCallback on_closed;
};

Channel::Channel(int fd, std::string peer_name)
    : state_(std::make_shared<State>(LongToHandle(fd), std::move(peer_name))) {}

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

bool Channel::Send(const MessageView& message) {
  const size_t payload = EncodedPayloadSize(message);
  if (payload > kMaxPayloadSize)
    return false;
  std::string frame;
  AppendFrame(message, payload, &frame);
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.send_mutex);
  if (s.send_closed || s.shut_down || !s.handle)
    return false;
  size_t done = 0;
  while (done < frame.size()) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = s.write_event;
    const DWORD chunk = static_cast<DWORD>(
        std::min<size_t>(frame.size() - done, kMaxWriteChunk));
    DWORD written = 0;
    DWORD error = 0;
    const BOOL completed =
        WriteFile(s.handle, frame.data() + done, chunk, nullptr, &overlapped);
    if (!FinishTransfer(s.handle, s.stop, &overlapped, completed, &written,
                        &error)) {
      // A frame may be half written: nothing more can go on this stream.
      s.send_closed = true;
      return false;
    }
    done += written;
  }
  return true;
}

void Channel::Close() {
  std::lock_guard<std::mutex> lock(close_mutex_);
  state_->closing = true;
  state_->Shutdown();
  {
    std::lock_guard<std::mutex> send_lock(state_->send_mutex);
    state_->send_closed = true;
  }
  if (reader_.joinable()) {
    if (reader_.get_id() == std::this_thread::get_id()) {
      // On the reader thread: it holds the state and finishes after the
      // current callback returns.
      reader_.detach();
      reader_detached_ = true;
      return;
    }
    reader_.join();
  }
  if (reader_detached_)
    return;
  std::lock_guard<std::mutex> send_lock(state_->send_mutex);
  if (state_->handle) {
    CloseHandle(state_->handle);
    state_->handle = nullptr;
  }
}

void Channel::ReadLoop(std::shared_ptr<State> state) {
  State& s = *state;
  FrameDecoder decoder;
  std::string error;
  bool failed = false;
  std::string buffer(kReadBufferSize, '\0');
  OVERLAPPED overlapped{};
  overlapped.hEvent = EventHandle();
  while (!failed && !s.closing) {
    DWORD read = 0;
    DWORD read_error = 0;
    const BOOL completed = ReadFile(s.handle, buffer.data(), kReadBufferSize,
                                    nullptr, &overlapped);
    if (!FinishTransfer(s.handle, s.stop, &overlapped, completed, &read,
                        &read_error)) {
      if (read_error == ERROR_OPERATION_ABORTED || s.closing)
        break;
      if (IsPeerGone(read_error)) {
        if (decoder.buffered() != 0) {
          error = "stream ended inside a frame (" +
                  std::to_string(decoder.buffered()) + " bytes pending)";
          failed = true;
        }
        break;
      }
      error = "ReadFile failed: error " + std::to_string(read_error);
      failed = true;
      break;
    }
    decoder.Append(std::string_view(buffer.data(), read));
    while (!s.closing) {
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
  }
  CloseHandle(overlapped.hEvent);
  if (failed)
    Trace({{"event", "ipc.error"}, {"peer", s.peer_name}, {"error", error}});
  {
    std::lock_guard<std::mutex> lock(s.send_mutex);
    s.send_closed = true;
  }
  s.Shutdown();
  if (!s.closing && s.on_closed)
    s.on_closed(failed ? error : std::string());
  s.on_message = nullptr;
  s.on_closed = nullptr;
}

}  // namespace velto::ipc
