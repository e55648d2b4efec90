// One end of the socket between a browser process and a renderer: a reader
// thread that decodes frames, and thread-safe sending.
#ifndef PLATFORM_COMMON_IPC_CHANNEL_H_
#define PLATFORM_COMMON_IPC_CHANNEL_H_

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/common/wire_format.h"

namespace velto::ipc {

class Channel {
 public:
  // Both run on the reader thread; they should only hand work on.
  using MessageCallback = std::function<void(Message message)>;
  // Empty |error| for an orderly end of the stream.
  using ClosedCallback = std::function<void(const std::string& error)>;

  // Takes ownership of the connected socket |fd|.
  Channel(int fd, std::string peer_name);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();  // Close()

  // Starts the reader thread.
  void Start(MessageCallback on_message, ClosedCallback on_closed);
  // Thread-safe; false once the channel is closed.
  bool Send(const Message& message);
  // Shuts the socket down and joins the reader; no callback runs after it
  // returns, and none starts once it has begun (a local Close does not report
  // on_closed). Safe to call twice. Called on the reader thread (from a
  // callback), it only shuts the socket down: the reader leaves its loop when
  // the callback returns, and the descriptor is closed once the reader is
  // done with it (the reader holds the shared state, so destroying the
  // Channel from one of its callbacks is safe too).
  void Close();

 private:
  // What the reader thread shares with the Channel; the last holder closes
  // the socket.
  struct State;
  static void ReadLoop(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::thread reader_;
  std::mutex close_mutex_;
  bool reader_detached_ = false;  // guarded by close_mutex_
};

}  // namespace velto::ipc

#endif  // PLATFORM_COMMON_IPC_CHANNEL_H_
