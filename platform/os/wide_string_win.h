// UTF-8 and the UTF-16 of Win32's wide calls, for os/'s Windows files.
#ifndef PLATFORM_OS_WIDE_STRING_WIN_H_
#define PLATFORM_OS_WIDE_STRING_WIN_H_

#include <windows.h>

#include <string>

namespace velto::os {

inline std::wstring Wide(const std::string& utf8) {
  // The conversion call rejects a length of zero, so empty text returns before it.
  if (utf8.empty())
    return std::wstring();
  // The first call only measures. With an explicit length no terminator is counted and embedded
  // nulls are kept: the two bytes C3 A9 give a size of 1.
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

inline std::string Utf8(const std::wstring& wide) {
  if (wide.empty())
    return std::string();
  // Measured and then filled, as in Wide(); for CP_UTF8 the last two arguments must be null.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                       static_cast<int>(wide.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace velto::os

#endif  // PLATFORM_OS_WIDE_STRING_WIN_H_
