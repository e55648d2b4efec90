// Chromium's net error numbers for what WinHTTP reports, by the numbers of
// winhttp.h, so that the table builds and is tested without Windows.
#ifndef PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_NET_ERROR_H_
#define PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_NET_ERROR_H_

#include <cstdint>

namespace velto::browser::net {

// What a failed call tells.
struct WinHttpFailure {
  // GetLastError() after the call: ERROR_WINHTTP_* or a system error.
  uint32_t error = 0;
  // WINHTTP_CALLBACK_STATUS_FLAG_* of a WINHTTP_CALLBACK_STATUS_SECURE_FAILURE
  // that came before ERROR_WINHTTP_SECURE_FAILURE.
  uint32_t secure_failure_flags = 0;
};

// 0 for error 0, otherwise an ERR_* code of cef_errorcode_t.
int NetErrorFromWinHttp(const WinHttpFailure& failure);

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_NET_ERROR_H_
