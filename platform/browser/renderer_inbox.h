// Messages between a renderer channel's reader thread and the UI thread.
#ifndef PLATFORM_BROWSER_RENDERER_INBOX_H_
#define PLATFORM_BROWSER_RENDERER_INBOX_H_

#include <cstddef>
#include <vector>

#include "platform/common/condition_variable.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"
#include "platform/common/wire_format.h"

namespace velto::browser {

// One UI task takes everything that came meanwhile: a busy renderer costs one
// task per batch, not per message. While the UI thread is far behind, the
// reader waits instead of queueing more, so the renderer's own send queue
// fills and its sender waits: memory stays bounded however fast a page calls.
// Handled messages come back to the reader thread, whose decoder reuses their
// buffers: memory that one thread allocates and another frees is slow on both
// sides.
class RendererInbox {
 public:
  // What may wait for the UI thread, by the estimate of Footprint. Large
  // enough that a burst goes in one batch, small beside a renderer.
  static constexpr size_t kMaxPendingBytes = size_t{1024} * 1024;

  RendererInbox() = default;
  RendererInbox(const RendererInbox&) = delete;
  RendererInbox& operator=(const RendererInbox&) = delete;

  // Reader thread. Waits while kMaxPendingBytes wait already, until the UI
  // thread takes them or Close. True when the UI thread has to be asked to
  // take the messages (the inbox was empty); |message| is left holding a
  // spent one. After Close the message is dropped and the result is false.
  bool Put(ipc::Message& message) EXCLUDES(mutex_);

  // UI thread.
  std::vector<ipc::Message> TakeAll() EXCLUDES(mutex_);
  void GiveBack(std::vector<ipc::Message>& handled) EXCLUDES(mutex_);

  // Any thread. Nothing more is taken and a waiting Put returns: the channel
  // can then be closed without its reader stuck here.
  void Close() EXCLUDES(mutex_);

  // The heap a message holds, roughly.
  static size_t Footprint(const ipc::Message& message);
  // Whether a handled message's buffers are worth giving back: large ones
  // are not.
  static bool IsSmall(const ipc::Message& message);

 private:
  // Enough for a batch.
  static constexpr size_t kMaxSpent = 4096;

  Mutex mutex_;
  ConditionVariable room_;
  bool closed_ GUARDED_BY(mutex_) = false;
  size_t pending_bytes_ GUARDED_BY(mutex_) = 0;
  std::vector<ipc::Message> messages_ GUARDED_BY(mutex_);
  std::vector<ipc::Message> spent_ GUARDED_BY(mutex_);
  std::vector<ipc::Message> empty_batch_ GUARDED_BY(mutex_);
  std::vector<ipc::Message> stash_;  // the reader thread's own
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RENDERER_INBOX_H_
