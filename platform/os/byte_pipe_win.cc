// One end of an overlapped duplex pipe. Win32 has no shutdown for pipes, so
// an event stands in for it: every transfer waits on it too, and is
// cancelled when it is set.
#include <windows.h>

#include <algorithm>

#include "platform/os/byte_pipe.h"

namespace velto::os {
namespace {

constexpr DWORD kMaxTransfer = 1024 * 1024;

HANDLE NewEvent() {
  return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

bool IsPeerGone(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
         error == ERROR_NO_DATA;
}

// Waits for a transfer that ReadFile or WriteFile started. False with
// |error| when it failed, or when |stop| was set first: the transfer is then
// cancelled, and |overlapped| free again once this returns.
bool FinishTransfer(HANDLE pipe,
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
      CancelIoEx(pipe, overlapped);
      GetOverlappedResult(pipe, overlapped, bytes, TRUE);
      *error = ERROR_OPERATION_ABORTED;
      return false;
    }
  }
  if (!GetOverlappedResult(pipe, overlapped, bytes, TRUE)) {
    *error = GetLastError();
    return false;
  }
  return true;
}

}  // namespace

struct BytePipe::Handles {
  HANDLE pipe = nullptr;
  HANDLE stop = nullptr;
  // One each for the reading and the writing thread.
  HANDLE read_done = nullptr;
  HANDLE write_done = nullptr;

  bool stopped() const { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }
};

BytePipe::BytePipe(int fd) : handles_(std::make_unique<Handles>()) {
  handles_->pipe = LongToHandle(fd);
  handles_->stop = NewEvent();
  handles_->read_done = NewEvent();
  handles_->write_done = NewEvent();
}

BytePipe::~BytePipe() {
  Close();
  CloseHandle(handles_->stop);
  CloseHandle(handles_->read_done);
  CloseHandle(handles_->write_done);
}

BytePipe::ReadResult BytePipe::Read(char* buffer, size_t capacity) {
  Handles& h = *handles_;
  const DWORD size =
      static_cast<DWORD>(std::min<size_t>(capacity, kMaxTransfer));
  while (!h.stopped()) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = h.read_done;
    DWORD read = 0;
    DWORD error = 0;
    const BOOL completed = ReadFile(h.pipe, buffer, size, nullptr, &overlapped);
    if (!FinishTransfer(h.pipe, h.stop, &overlapped, completed, &read,
                        &error)) {
      if (error == ERROR_OPERATION_ABORTED || IsPeerGone(error))
        return {ReadStatus::kEnd, 0, {}};
      return {ReadStatus::kError, 0,
              "ReadFile failed: error " + std::to_string(error)};
    }
    // A zero-byte read is a zero-byte write of the peer, not the end.
    if (read > 0)
      return {ReadStatus::kData, read, {}};
  }
  return {ReadStatus::kEnd, 0, {}};
}

std::optional<size_t> BytePipe::WriteNow(std::string_view /*data*/) {
  if (handles_->stopped())
    return std::nullopt;
  return 0;
}

bool BytePipe::WriteAll(std::string_view data) {
  Handles& h = *handles_;
  size_t done = 0;
  while (done < data.size()) {
    if (h.stopped())
      return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = h.write_done;
    const DWORD chunk =
        static_cast<DWORD>(std::min<size_t>(data.size() - done, kMaxTransfer));
    DWORD written = 0;
    DWORD error = 0;
    const BOOL completed =
        WriteFile(h.pipe, data.data() + done, chunk, nullptr, &overlapped);
    if (!FinishTransfer(h.pipe, h.stop, &overlapped, completed, &written,
                        &error)) {
      return false;
    }
    done += written;
  }
  return true;
}

void BytePipe::Shutdown() {
  SetEvent(handles_->stop);
}

void BytePipe::Close() {
  if (handles_->pipe) {
    CloseHandle(handles_->pipe);
    handles_->pipe = nullptr;
  }
}

}  // namespace velto::os
