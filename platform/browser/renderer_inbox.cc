/*
 * Passes messages from the reader thread to the UI thread in batches under a byte limit, and used
 * message objects back for reuse. Put appends and may wait, TakeAll swaps the whole list out, and
 * GiveBack returns it once handled. One mutex guards the shared lists; the stash needs none
 * because only Put touches it.
 */
#include "platform/browser/renderer_inbox.h"

#include "platform/common/thread_check.h"

#include <utility>
#include <variant>

namespace velto::browser {

bool RendererInbox::Put(ipc::Message& message) {
  const size_t footprint = Footprint(message);
  bool first;
  {
    MutexLock lock(&mutex_);
    // One message alone may exceed the bound; it still goes in.
    while (!closed_ && !messages_.empty() &&
           pending_bytes_ + footprint > kMaxPendingBytes) {
      // With 1,000,000 bytes pending, a message of 100,000 would pass the limit of 1,048,576 and
      // waits here. The loop checks again after each wake-up.
      room_.Wait(&mutex_);
    }
    if (closed_)
      return false;
    pending_bytes_ += footprint;
    messages_.push_back(std::move(message));
    first = messages_.size() == 1;
    // One swap fetches all spent messages, so the next calls reuse them without needing the shared
    // list.
    if (stash_.empty())
      stash_.swap(spent_);
  }
  if (!stash_.empty()) {
    message = std::move(stash_.back());
    stash_.pop_back();
  }
  return first;
}

std::vector<ipc::Message> RendererInbox::TakeAll() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  std::vector<ipc::Message> messages;
  {
    MutexLock lock(&mutex_);
    messages.swap(messages_);
    // The last batch's list, emptied, takes the next: growing one anew for
    // every batch would cost more than its messages.
    messages_.swap(empty_batch_);
    pending_bytes_ = 0;
  }
  room_.NotifyAll();
  return messages;
}

void RendererInbox::GiveBack(std::vector<ipc::Message>& handled) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  MutexLock lock(&mutex_);
  for (ipc::Message& message : handled) {
    if (spent_.size() < kMaxSpent && IsSmall(message))
      spent_.push_back(std::move(message));
  }
  handled.clear();
  // clear() keeps the capacity, so the larger of the two empty buffers is kept for a later batch.
  if (handled.capacity() > empty_batch_.capacity())
    empty_batch_.swap(handled);
}

void RendererInbox::Close() {
  {
    MutexLock lock(&mutex_);
    closed_ = true;
  }
  room_.NotifyAll();
}

// static
size_t RendererInbox::Footprint(const ipc::Message& message) {
  return sizeof(ipc::Message) + ipc::HeldBytes(message);
}

// static
bool RendererInbox::IsSmall(const ipc::Message& message) {
  constexpr size_t kMaxBytes = 2048;
  // UTF-16 units count two bytes each. A name of 10 units with a text of 1000 makes 2020 bytes and
  // is small; a text of 1015 makes 2050 and is not.
  size_t bytes = 2 * message.name.size();
  for (const ipc::Value& value : message.args) {
    if (const auto* text = std::get_if<std::u16string>(&value))
      bytes += 2 * text->size();
    else if (const auto* held = std::get_if<ipc::Bytes>(&value))
      bytes += held->data.size();
  }
  return message.args.size() <= 16 && bytes <= kMaxBytes;
}

}  // namespace velto::browser
