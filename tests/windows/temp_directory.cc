/*
 * Makes a uniquely named directory in the constructor and deletes its files, then the directory
 * itself, in the destructor. The path is set only once the directory exists, so an empty path
 * marks a failed construction and turns the destructor into a no-op. File() and Write() build on
 * that path and expect it to be set.
 */
#include "tests/windows/temp_directory.h"

#include <windows.h>

#include <string>

namespace velto::test {

TempDirectory::TempDirectory() {
  wchar_t base[MAX_PATH + 1] = {};
  if (!GetTempPathW(MAX_PATH + 1, base))
    return;
  // CreateDirectoryW fails on a name that exists, so a success means the directory is new; a taken
  // name moves on to the next tick value.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate = std::wstring(base) + L"velto-wine-" +
                                   std::to_wstring(GetCurrentProcessId()) +
                                   L"-" +
                                   std::to_wstring(GetTickCount() + attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
}

TempDirectory::~TempDirectory() {
  if (path_.empty())
    return;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..")
        DeleteFileW(File(name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Removes only an empty directory, hence the files go first and the search handle is closed
  // before this.
  RemoveDirectoryW(path_.c_str());
}

std::wstring TempDirectory::File(const std::wstring& name) const {
  return path_ + L"\\" + name;
}

bool TempDirectory::Write(const std::wstring& name,
                          const std::string& utf8) const {
  const HANDLE file =
      CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()),
                            &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure too.
  return ok && written == utf8.size();
}

}  // namespace velto::test
