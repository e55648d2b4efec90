// The names of Chromium's net error numbers.
#ifndef PLATFORM_BROWSER_NET_NET_ERROR_NAMES_H_
#define PLATFORM_BROWSER_NET_NET_ERROR_NAMES_H_

#include <string>

#include "platform/common/fetch.h"

namespace velto::browser::net {

// "ERR_NAME_NOT_RESOLVED" and so on for every cef_errorcode_t; "ERR_NONE"
// for 0; an empty string for a number that is no known code.
const char16_t* NetErrorName(int code);

// ERR_CERT_COMMON_NAME_INVALID .. ERR_CERT_VALIDITY_TOO_LONG.
bool IsCertificateError(int code);

// A load that failed with |error| (and its name) at |url|.
FetchResult NetErrorResult(int error, const std::u16string& url = {});

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_NET_ERROR_NAMES_H_
