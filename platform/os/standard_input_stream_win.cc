// A pipe or console read cannot wait on a second handle, so Stop() cancels
// the read in progress instead, again until the reader has seen it: the
// reader may not have entered ReadFile yet when the first cancel comes.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/os/standard_input_stream.h"

namespace velto::os {
namespace {

constexpr std::chrono::milliseconds kCancelRetry{10};

}  // namespace

struct StandardInputStream::State {
  std::atomic<bool> stopped{false};
  std::mutex mutex;
  std::condition_variable read_left;
  HANDLE reader = nullptr;
  bool reading = false;
};

StandardInputStream::StandardInputStream()
    : state_(std::make_unique<State>()) {}

StandardInputStream::~StandardInputStream() {
  if (state_->reader)
    CloseHandle(state_->reader);
}

bool StandardInputStream::Open() {
  return true;
}

std::ptrdiff_t StandardInputStream::Read(char* buffer, size_t size) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped)
      return -1;
    if (!state_->reader &&
        !DuplicateHandle(GetCurrentProcess(), GetCurrentThread(),
                         GetCurrentProcess(), &state_->reader, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      return 0;
    state_->reading = true;
  }
  DWORD n = 0;
  const BOOL read =
      ReadFile(input, buffer, static_cast<DWORD>(size), &n, nullptr);
  {
    std::lock_guard lock(state_->mutex);
    state_->reading = false;
  }
  state_->read_left.notify_all();
  if (state_->stopped)
    return -1;
  return read ? static_cast<std::ptrdiff_t>(n) : 0;
}

void StandardInputStream::Stop() {
  std::unique_lock lock(state_->mutex);
  state_->stopped = true;
  while (state_->reading) {
    CancelSynchronousIo(state_->reader);
    state_->read_left.wait_for(lock, kCancelRetry);
  }
}

}  // namespace velto::os
