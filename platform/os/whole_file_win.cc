/*
 * Does whole-file reads and replacements through Win32 handles, with paths turned to UTF-16 by
 * Wide first. A replacement fills and flushes a sibling file, closes it and then moves it over the
 * target; a failure after the sibling is created deletes it again. Errors carry the system's code
 * as a number.
 */
#include <windows.h>

#include "platform/os/whole_file.h"
#include "platform/os/wide_string_win.h"

namespace velto::os {
namespace {

// Takes the thread's last error, so it must run before CloseHandle or DeleteFileW, which may
// change it.
std::string Reason(const char* step) {
  return std::string(step) + ": error " + std::to_string(GetLastError());
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Writing is not shared, so the open fails, and the result is nullopt, while another handle has
  // the file open for writing.
  const HANDLE file = CreateFileW(
      Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string contents;
  char buffer[16384];
  while (true) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof(buffer), &got, nullptr)) {
      CloseHandle(file);
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    contents.append(buffer, got);
  }
  CloseHandle(file);
  return contents;
}

bool ReplaceWholeFile(const std::string& path,
                      std::string_view contents,
                      std::string* error) {
  const std::wstring target = Wide(path);
  const std::wstring temporary = target + L".new";
  const HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = Reason("CreateFileW");
    return false;
  }
  bool written = true;
  while (written && !contents.empty()) {
    DWORD wrote = 0;
    written = WriteFile(file, contents.data(),
                        static_cast<DWORD>(contents.size()), &wrote, nullptr) &&
              wrote > 0;
    // Drops what was taken, so a partial write goes on from there; after a failure nothing is
    // dropped and |written| ends the loop.
    contents.remove_prefix(written ? wrote : 0);
  }
  if (!written || !FlushFileBuffers(file)) {
    *error = Reason("WriteFile");
    CloseHandle(file);
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The handle was opened without any sharing, so the move would fail while it is open.
  CloseHandle(file);
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = Reason("MoveFileExW");
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool MakeDirectories(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  // For "C:\a\b" the slash is at 4, so "C:\a" is made first; there it is at 2 and the recursion
  // ends.
  const size_t slash = path.find_last_of("/\\");
  // "C:" and "\\server\share" are where a path starts, not directories to
  // make.
  if (slash != std::string::npos && slash > 2 &&
      !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  return CreateDirectoryW(wide.c_str(), nullptr) ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace velto::os
