// A duplex named pipe stands in for a socket pair. Its ends are handle
// values, which Win32 keeps within 32 bits (HandleToLong).
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/os/socket_pair.h"

namespace velto::os {
namespace {

constexpr DWORD kPipeBufferSize = 64 * 1024;

}  // namespace

std::optional<std::pair<int, int>> CreateSocketPair() {
  static std::atomic<unsigned> counter{0};
  // The process id separates processes, the counter separates calls, even concurrent ones, and the
  // tick count separates runs that reuse an id. Process 1234's first call at tick 5000 ends its
  // name in velto-1234-1-5000.
  const std::wstring name =
      L"\\\\.\\pipe\\velto-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
      std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount64());
  // Creation fails if the name already exists, and the limit of one instance keeps a second server
  // end from being added.
  const HANDLE server = CreateNamedPipeW(
      name.c_str(),
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
          PIPE_REJECT_REMOTE_CLIENTS,
      1, kPipeBufferSize, kPipeBufferSize, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE)
    return std::nullopt;
  // Opening the name connects to the waiting instance at once, so no ConnectNamedPipe call is
  // needed.
  const HANDLE client =
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (client == INVALID_HANDLE_VALUE) {
    CloseHandle(server);
    return std::nullopt;
  }
  return std::make_pair(HandleToLong(server), HandleToLong(client));
}

void CloseDescriptor(int fd) {
  CloseHandle(LongToHandle(fd));
}

}  // namespace velto::os
