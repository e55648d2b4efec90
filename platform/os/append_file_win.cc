#include <windows.h>

#include "platform/os/append_file.h"
#include "platform/os/wide_string_win.h"

namespace velto::os {

int OpenForAppend(const std::string& path) {
  // Append-only access makes each write land at the end, whole.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? -1 : HandleToLong(file);
}

void AppendToFile(int fd, std::string_view data) {
  DWORD written = 0;
  WriteFile(LongToHandle(fd), data.data(), static_cast<DWORD>(data.size()),
            &written, nullptr);
}

}  // namespace velto::os
