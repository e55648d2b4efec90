#include <windows.h>

#include "platform/os/append_file.h"
#include "platform/os/wide_string_win.h"

namespace velto::os {

namespace {

// A byte far past any event log's end that every appender locks around its
// write. An append-only handle alone is not enough: Wine lets writes of two
// processes through such handles overlap, losing and splicing lines.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

int OpenForAppend(const std::string& path) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? -1 : HandleToLong(file);
}

void AppendToFile(int fd, std::string_view data) {
  const HANDLE file = LongToHandle(fd);
  OVERLAPPED lock_region{};
  lock_region.OffsetHigh = kLockOffsetHigh;
  const bool locked =
      LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock_region);
  LARGE_INTEGER end{};
  SetFilePointerEx(file, end, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
            nullptr);
  if (locked)
    UnlockFileEx(file, 0, 1, 0, &lock_region);
}

}  // namespace velto::os
