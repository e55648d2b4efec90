// One end of the byte pipe between a browser process and a renderer: a
// reader thread that decodes frames, and thread-safe sending through a writer
// thread that writes what piles up in one go.
#ifndef PLATFORM_COMMON_IPC_CHANNEL_H_
#define PLATFORM_COMMON_IPC_CHANNEL_H_

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"
#include "platform/common/wire_format.h"

namespace velto::ipc {

class Channel {
 public:
  // Both run on the reader thread; they should only hand work on. The
  // message callback may take |message|, or leave it, or swap in a spent
  // one: whatever it holds afterwards lends its buffers to later messages.
  using MessageCallback = std::function<void(Message&& message)>;
  // Empty |error| for an orderly end of the stream.
  using ClosedCallback = std::function<void(const std::string& error)>;

  // Takes ownership of |fd|, one end of os::CreateSocketPair() (on Windows
  // a pipe handle's value).
  Channel(int fd, std::string peer_name);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();  // Close()

  // Starts the reader thread.
  void Start(MessageCallback on_message, ClosedCallback on_closed)
      EXCLUDES(close_mutex_);
  // Thread-safe; false once the channel is closed, or for a message too
  // large for a frame (logged as ipc.error; the channel stays up). Frames leave
  // in the order of the Send calls. On a quiet channel the frame is written at
  // once (on Windows the writer is woken for it); while traffic is heavy it is
  // queued for the writer thread, and Send waits while the queue is full (the
  // peer reads more slowly than this end sends).
  bool Send(const MessageView& message);
  // Lets the writer finish what is queued (for a second at most), then shuts
  // the pipe down and joins both threads; no callback runs after it
  // returns, and none starts once it has begun (a local Close does not report
  // on_closed). Safe to call twice. Called on the reader thread (from a
  // callback), it does not wait for the reader: the reader leaves its loop
  // when the callback returns, and the descriptor is closed once the reader is
  // done with it (the reader holds the shared state, so destroying the
  // Channel from one of its callbacks is safe too).
  void Close() EXCLUDES(close_mutex_);

 private:
  // What the reader and writer threads share with the Channel; the last
  // holder closes the pipe.
  struct State;
  static void ReadLoop(std::shared_ptr<State> state);
  static void WriteLoop(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  Mutex close_mutex_;
  std::thread reader_ GUARDED_BY(close_mutex_);
  bool reader_detached_ GUARDED_BY(close_mutex_) = false;
};

}  // namespace velto::ipc

#endif  // PLATFORM_COMMON_IPC_CHANNEL_H_
