// One end of the IPC pipe: a reader thread, and sending through a writer
// thread that batches.
#include "platform/common/ipc_channel.h"

#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/common/condition_variable.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/byte_pipe.h"
#include "platform/os/threads.h"

namespace velto::ipc {
namespace {

using Clock = std::chrono::steady_clock;

// Past this much queued, Send waits: a slow peer holds the sender back
// instead of the queue growing without bound.
constexpr size_t kMaxQueuedBytes = size_t{1024} * 1024;
// While traffic is heavy the writer looks for more this often rather than
// being woken for every frame, and it keeps looking this long after the last
// frame before the channel counts as quiet again.
constexpr auto kWriterPollInterval = std::chrono::microseconds(50);
constexpr auto kWriterLinger = std::chrono::milliseconds(2);
// Senders hold the send lock only to append a frame: spinning for it first
// spares them waking the writer as they let go.
constexpr int kWriterSpins = 1000;
// What a quiet channel keeps of its buffers.
constexpr size_t kKeptBufferBytes = size_t{64} * 1024;
// How long Close lets the writer finish what is queued.
constexpr auto kFlushTimeout = std::chrono::seconds(1);

}  // namespace

struct Channel::State {
  State(int fd, std::string peer) : pipe(fd), peer_name(std::move(peer)) {}

  // Shuts the pipe down once; reading and sending end.
  void Shutdown() {
    if (!shut_down.exchange(true))
      pipe.Shutdown();
  }

  // No Send is taken from now on; the writer finishes what is queued.
  void EndSending() REQUIRES(send_mutex) {
    send_closed = true;
    writer_wake.NotifyAll();
    room.NotifyAll();
  }

  // Writes what the pipe takes of the queue without blocking; false, and
  // sending ends, on an error.
  bool WriteQueuedNow() REQUIRES(send_mutex) {
    const std::optional<size_t> written = pipe.WriteNow(queue);
    if (!written) {
      queue.clear();
      EndSending();
      return false;
    }
    queue.erase(0, *written);
    return true;
  }

  // Closed under send_mutex once the reader has ended.
  os::BytePipe pipe;
  const std::string peer_name;

  Mutex send_mutex;
  bool send_closed GUARDED_BY(send_mutex) = false;
  // Frames not yet handed to the pipe, in order. The writer swaps it for
  // its own emptied buffer, so both keep their capacity.
  std::string queue GUARDED_BY(send_mutex);
  // The writer has a batch out of the queue.
  bool writing GUARDED_BY(send_mutex) = false;
  // Recent traffic: Send queues rather than writing itself.
  bool hot GUARDED_BY(send_mutex) = false;
  // Waits for a wake-up rather than polling.
  bool writer_asleep GUARDED_BY(send_mutex) = false;
  bool writer_done GUARDED_BY(send_mutex) = false;
  std::thread writer GUARDED_BY(send_mutex);
  ConditionVariable writer_wake;
  ConditionVariable room;     // the queue was taken, or sending ended
  ConditionVariable drained;  // the writer has nothing left, or ended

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
  MutexLock lock(&close_mutex_);
  if (reader_.joinable() || state_->closing)
    return;
  state_->on_message = std::move(on_message);
  state_->on_closed = std::move(on_closed);
  reader_ = std::thread(&Channel::ReadLoop, state_);
}

bool Channel::Send(const MessageView& message) {
  const size_t payload = EncodedPayloadSize(message);
  if (payload > kMaxPayloadSize) {
    // The channel stays up; the sender's owner tells the page.
    nlohmann::json event =
        trace_events::IpcErrorEvent(state_->peer_name, OversizedError(payload));
    event["direction"] = "send";
    event["name"] = UTF16ToUTF8(message.name);
    Trace(std::move(event));
    return false;
  }
  State& s = *state_;
  // The writer holds the lock only to take the queue: waiting it out beats
  // sleeping on it and being woken.
  MutexLock lock(&s.send_mutex, kWriterSpins);
  while (!s.send_closed && !s.shut_down && !s.queue.empty() &&
         s.queue.size() + payload > kMaxQueuedBytes) {
    s.room.Wait(&s.send_mutex);
  }
  if (s.send_closed || s.shut_down)
    return false;
  if (!s.writer.joinable() && !s.writer_done) {
    try {
      s.writer = std::thread(&Channel::WriteLoop, state_);
    } catch (const std::system_error&) {
      s.EndSending();
      return false;
    }
  }
  const bool quiet = !s.hot && !s.writing && s.queue.empty();
  AppendFrame(message, payload, &s.queue);
  // A lone frame goes out now rather than when the writer next looks, and
  // so do a request and its reply: the render thread may be blocked on it.
  const bool urgent =
      message.kind == Kind::kRequest || message.kind == Kind::kReply;
  if ((quiet || urgent) && !s.writing) {
    s.hot = true;
    if (!s.WriteQueuedNow())
      return false;
  }
  // The writer times the quiet period, or writes what is left.
  if (s.writer_asleep)
    s.writer_wake.NotifyOne();
  return true;
}

void Channel::Close() {
  MutexLock lock(&close_mutex_);
  State& s = *state_;
  s.closing = true;
  std::thread writer;
  {
    MutexLock send_lock(&s.send_mutex);
    s.EndSending();
    // What was sent before Close still goes out, unless the peer stopped
    // reading.
    const auto deadline = Clock::now() + kFlushTimeout;
    while (!s.writer_done && s.writer.joinable() &&
           (!s.queue.empty() || s.writing)) {
      if (!s.drained.WaitUntil(&s.send_mutex, deadline))
        break;
    }
    writer = std::move(s.writer);
  }
  s.Shutdown();
  if (writer.joinable())
    writer.join();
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
  MutexLock send_lock(&s.send_mutex);
  s.pipe.Close();
}

// The thread holds the state through its own copy of the pointer.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Channel::WriteLoop(std::shared_ptr<State> state) {
  os::SetCurrentThreadName("ipc-writer");
  State& s = *state;
  std::string batch;
  Clock::time_point last_traffic = Clock::now();
  MutexLock lock(&s.send_mutex, kWriterSpins);
  while (true) {
    if (!s.queue.empty()) {
      batch.swap(s.queue);
      s.writing = true;
      lock.Unlock();
      s.room.NotifyAll();
      const bool written = s.pipe.WriteAll(batch);
      batch.clear();
      last_traffic = Clock::now();
      lock.Lock(kWriterSpins);
      s.writing = false;
      if (!written) {
        // A frame may be half written: nothing more can go on this stream.
        s.queue.clear();
        s.EndSending();
        break;
      }
      continue;
    }
    s.drained.NotifyAll();
    if (s.send_closed || s.shut_down)
      break;
    if (s.hot && Clock::now() - last_traffic < kWriterLinger) {
      lock.Unlock();
      std::this_thread::sleep_for(kWriterPollInterval);
      lock.Lock(kWriterSpins);
      continue;
    }
    s.hot = false;
    // A burst's buffers are not kept for the quiet that follows.
    if (batch.capacity() > kKeptBufferBytes)
      std::string().swap(batch);
    if (s.queue.capacity() > kKeptBufferBytes)
      std::string().swap(s.queue);
    s.writer_asleep = true;
    while (!s.hot && s.queue.empty() && !s.send_closed && !s.shut_down)
      s.writer_wake.Wait(&s.send_mutex);
    s.writer_asleep = false;
    last_traffic = Clock::now();
  }
  s.writer_done = true;
  s.drained.NotifyAll();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Channel::ReadLoop(std::shared_ptr<State> state) {
  os::SetCurrentThreadName("ipc-reader");
  State& s = *state;
  FrameDecoder decoder;
  Message message;
  std::string error;
  bool failed = false;
  char buf[64 * 1024];
  while (!failed) {
    const os::BytePipe::ReadResult read = s.pipe.Read(buf, sizeof(buf));
    if (read.status == os::BytePipe::ReadStatus::kError) {
      if (!s.closing) {
        error = read.error;
        failed = true;
      }
      break;
    }
    if (read.status == os::BytePipe::ReadStatus::kEnd) {
      if (decoder.buffered() != 0 && !s.closing) {
        error = "stream ended inside a frame (" +
                std::to_string(decoder.buffered()) + " bytes pending)";
        failed = true;
      }
      break;
    }
    decoder.Append(std::string_view(buf, read.size));
    while (true) {
      if (s.closing)
        break;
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
    Trace(trace_events::IpcErrorEvent(s.peer_name, error));
  }
  {
    MutexLock lock(&s.send_mutex);
    s.EndSending();
  }
  // A peer that broke the protocol learns nothing until the owner has dealt
  // with it: it must not see the stream end and exit by itself meanwhile,
  // racing the owner's kill.
  if (!failed)
    s.Shutdown();
  if (!s.closing && s.on_closed)
    s.on_closed(failed ? error : std::string());
  // Drop the callbacks (and whatever they hold) on this thread.
  s.on_message = nullptr;
  s.on_closed = nullptr;
}

}  // namespace velto::ipc
