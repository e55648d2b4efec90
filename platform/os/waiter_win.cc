// An event waited on together with the thread's window messages, which are
// dispatched as they come: this is the UI thread's Win32 message loop.
#include <windows.h>

#include "platform/os/waiter.h"

namespace velto::os {

struct Waiter::Handles {
  HANDLE wake = nullptr;
};

Waiter::Waiter() : handles_(std::make_unique<Handles>()) {
  handles_->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

Waiter::~Waiter() {
  if (handles_->wake)
    CloseHandle(handles_->wake);
}

void Waiter::Wake() {
  SetEvent(handles_->wake);
}

std::vector<int> Waiter::Wait(const std::vector<int>& watched, int timeout_ms) {
  std::vector<HANDLE> handles = {handles_->wake};
  for (int fd : watched)
    handles.push_back(LongToHandle(fd));
  const DWORD result = MsgWaitForMultipleObjectsEx(
      static_cast<DWORD>(handles.size()), handles.data(),
      timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms), QS_ALLINPUT,
      MWMO_INPUTAVAILABLE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::vector<int> readable;
  if (result == WAIT_FAILED || result == WAIT_TIMEOUT)
    return readable;
  for (size_t i = 1; i < handles.size(); ++i) {
    if (WaitForSingleObject(handles[i], 0) == WAIT_OBJECT_0)
      readable.push_back(watched[i - 1]);
  }
  return readable;
}

}  // namespace velto::os
