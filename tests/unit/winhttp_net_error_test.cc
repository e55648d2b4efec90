// The WinHTTP transport's error table, which needs nothing of Windows.
#include "platform/browser/net/winhttp/winhttp_net_error.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "include/internal/cef_types.h"
#include "platform/browser/net/net_error_names.h"
#include "platform/common/string_util.h"

namespace velto::browser::net {
namespace {

struct Case {
  uint32_t error;
  uint32_t secure_failure_flags;
  int net_error;
};

std::string NameOf(int code) {
  return UTF16ToUTF8(NetErrorName(code));
}

TEST(WinHttpNetErrorTest, MapsWinHttpErrorsToNetErrors) {
  constexpr Case kCases[] = {
      {0, 0, 0},
      // Resolving, connecting and the connection's life.
      {12007, 0, ERR_NAME_NOT_RESOLVED},
      {12029, 0, ERR_CONNECTION_REFUSED},
      {12030, 0, ERR_CONNECTION_RESET},
      {12002, 0, ERR_TIMED_OUT},
      {12017, 0, ERR_ABORTED},
      {12012, 0, ERR_ABORTED},
      // What a URL or a response can be wrong in.
      {12005, 0, ERR_INVALID_URL},
      {12006, 0, ERR_UNKNOWN_URL_SCHEME},
      {12152, 0, ERR_INVALID_RESPONSE},
      {12150, 0, ERR_INVALID_RESPONSE},
      {12181, 0, ERR_RESPONSE_HEADERS_TOO_BIG},
      {12182, 0, ERR_RESPONSE_HEADERS_TOO_BIG},
      {12183, 0, ERR_INVALID_CHUNKED_ENCODING},
      {12156, 0, ERR_UNSAFE_REDIRECT},
      {12015, 0, ERR_ACCESS_DENIED},
      // Certificates, named by the error itself.
      {12037, 0, ERR_CERT_DATE_INVALID},
      {12038, 0, ERR_CERT_COMMON_NAME_INVALID},
      {12045, 0, ERR_CERT_AUTHORITY_INVALID},
      {12057, 0, ERR_CERT_UNABLE_TO_CHECK_REVOCATION},
      {12169, 0, ERR_CERT_INVALID},
      {12170, 0, ERR_CERT_REVOKED},
      {12179, 0, ERR_CERT_INVALID},
      // ERROR_WINHTTP_SECURE_FAILURE, named by the callback's flags.
      {12175, 0x00000008, ERR_CERT_AUTHORITY_INVALID},
      {12175, 0x00000010, ERR_CERT_COMMON_NAME_INVALID},
      {12175, 0x00000020, ERR_CERT_DATE_INVALID},
      {12175, 0x00000004, ERR_CERT_REVOKED},
      {12175, 0x00000001, ERR_CERT_UNABLE_TO_CHECK_REVOCATION},
      {12175, 0x00000002, ERR_CERT_INVALID},
      {12175, 0x00000040, ERR_CERT_INVALID},
      {12175, 0x80000000, ERR_SSL_PROTOCOL_ERROR},
      {12175, 0, ERR_CERT_INVALID},
      // The graver of two wins.
      {12175, 0x00000008 | 0x00000020, ERR_CERT_AUTHORITY_INVALID},
      {12175, 0x00000010 | 0x00000004, ERR_CERT_REVOKED},
      {12175, 0x00000001 | 0x00000010, ERR_CERT_COMMON_NAME_INVALID},
      // TLS beyond the certificate.
      {12157, 0, ERR_SSL_PROTOCOL_ERROR},
      {12044, 0, ERR_SSL_CLIENT_AUTH_CERT_NEEDED},
      {12185, 0, ERR_SSL_CLIENT_AUTH_CERT_NEEDED},
      {12186, 0, ERR_SSL_CLIENT_AUTH_CERT_NEEDED},
      // The caller's mistakes, and WinHTTP's own state.
      {12153, 0, ERR_INVALID_ARGUMENT},
      {12009, 0, ERR_INVALID_ARGUMENT},
      {87, 0, ERR_INVALID_ARGUMENT},
      {12018, 0, ERR_INVALID_HANDLE},
      {6, 0, ERR_INVALID_HANDLE},
      {12004, 0, ERR_UNEXPECTED},
      {12019, 0, ERR_UNEXPECTED},
      {12172, 0, ERR_UNEXPECTED},
      // Anything else is a plain failure.
      {12032, 0, ERR_FAILED},
      {12001, 0, ERR_FAILED},
      {8, 0, ERR_FAILED},
      {99999, 0, ERR_FAILED},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.error << " flags " << std::hex << c.secure_failure_flags);
    EXPECT_EQ(NameOf(NetErrorFromWinHttp({c.error, c.secure_failure_flags})),
              NameOf(c.net_error));
  }
}

TEST(WinHttpNetErrorTest, EveryCertificateFailureIsACertificateError) {
  // The loader asks the client only about these.
  for (uint32_t error : {12037u, 12038u, 12045u, 12057u, 12169u, 12170u}) {
    EXPECT_TRUE(IsCertificateError(NetErrorFromWinHttp({error, 0}))) << error;
  }
  for (uint32_t flag = 1; flag <= 0x40; flag <<= 1) {
    EXPECT_TRUE(IsCertificateError(NetErrorFromWinHttp({12175, flag}))) << flag;
  }
}

}  // namespace
}  // namespace velto::browser::net
