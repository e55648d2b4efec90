// Chromium's net error numbers for what libcurl reports.
#ifndef PLATFORM_BROWSER_NET_CURL_CURL_NET_ERROR_H_
#define PLATFORM_BROWSER_NET_CURL_CURL_NET_ERROR_H_

#include <curl/curl.h>

namespace velto::browser::net {

// What a failed transfer tells beyond its CURLcode.
struct CurlFailure {
  CURLcode code = CURLE_OK;
  // CURLINFO_OS_ERRNO: the socket error behind a connect or receive failure.
  long os_errno = 0;
  // CURLINFO_SSL_VERIFYRESULT: OpenSSL's X509_V_* verdict on the chain.
  long verify_result = 0;
  // Whether a TCP connection was up when it failed.
  bool connected = false;
};

// 0 for CURLE_OK, otherwise an ERR_* code of cef_errorcode_t.
int NetErrorFromCurl(const CurlFailure& failure);

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_CURL_CURL_NET_ERROR_H_
