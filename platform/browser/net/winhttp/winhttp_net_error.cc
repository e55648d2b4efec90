/*
 * Translates a failed WinHTTP call into the Chromium net error that the rest of the browser
 * understands. NetErrorFromWinHttp switches on the error number; for a general secure failure,
 * which does not name its cause, it passes the accompanying flags to
 * NetErrorFromSecureFailureFlags to choose one certificate or TLS error. The numbers are written
 * out as constants here and must equal the ones Windows uses. Both functions depend on their
 * argument alone, and a nonzero error never comes out as 0.
 */
#include "platform/browser/net/winhttp/winhttp_net_error.h"

#include "include/internal/cef_types.h"

namespace velto::browser::net {
namespace {

// System errors that WinHTTP passes on.
constexpr uint32_t kErrorInvalidHandle = 6;
// The system errors lie far below the 12000 range, so both kinds can share one switch.
constexpr uint32_t kErrorInvalidParameter = 87;

// ERROR_WINHTTP_*.
constexpr uint32_t kTimeout = 12002;
constexpr uint32_t kInternalError = 12004;
constexpr uint32_t kInvalidUrl = 12005;
constexpr uint32_t kUnrecognizedScheme = 12006;
constexpr uint32_t kNameNotResolved = 12007;
constexpr uint32_t kInvalidOption = 12009;
constexpr uint32_t kOptionNotSettable = 12011;
constexpr uint32_t kShutdown = 12012;
constexpr uint32_t kLoginFailure = 12015;
constexpr uint32_t kOperationCancelled = 12017;
constexpr uint32_t kIncorrectHandleType = 12018;
constexpr uint32_t kIncorrectHandleState = 12019;
constexpr uint32_t kCannotConnect = 12029;
constexpr uint32_t kConnectionError = 12030;
constexpr uint32_t kResendRequest = 12032;
constexpr uint32_t kSecureCertDateInvalid = 12037;
constexpr uint32_t kSecureCertCnInvalid = 12038;
constexpr uint32_t kClientAuthCertNeeded = 12044;
constexpr uint32_t kSecureInvalidCa = 12045;
constexpr uint32_t kSecureCertRevFailed = 12057;
constexpr uint32_t kCannotCallBeforeOpen = 12100;
constexpr uint32_t kCannotCallAfterOpen = 12103;
constexpr uint32_t kHeaderNotFound = 12150;
constexpr uint32_t kInvalidServerResponse = 12152;
constexpr uint32_t kInvalidHeader = 12153;
constexpr uint32_t kInvalidQueryRequest = 12154;
constexpr uint32_t kHeaderAlreadyExists = 12155;
constexpr uint32_t kRedirectFailed = 12156;
constexpr uint32_t kSecureChannelError = 12157;
constexpr uint32_t kSecureInvalidCert = 12169;
constexpr uint32_t kSecureCertRevoked = 12170;
constexpr uint32_t kNotInitialized = 12172;
constexpr uint32_t kSecureFailure = 12175;
constexpr uint32_t kSecureCertWrongUsage = 12179;
constexpr uint32_t kHeaderCountExceeded = 12181;
constexpr uint32_t kHeaderSizeOverflow = 12182;
constexpr uint32_t kChunkedEncodingHeaderSizeOverflow = 12183;
constexpr uint32_t kClientCertNoPrivateKey = 12185;
constexpr uint32_t kClientCertNoAccessPrivateKey = 12186;

// WINHTTP_CALLBACK_STATUS_FLAG_*.
constexpr uint32_t kFlagCertRevFailed = 0x00000001;
constexpr uint32_t kFlagInvalidCert = 0x00000002;
constexpr uint32_t kFlagCertRevoked = 0x00000004;
constexpr uint32_t kFlagInvalidCa = 0x00000008;
constexpr uint32_t kFlagCertCnInvalid = 0x00000010;
constexpr uint32_t kFlagCertDateInvalid = 0x00000020;
constexpr uint32_t kFlagCertWrongUsage = 0x00000040;
// The top bit does not fit a signed 32-bit int, so the flags must stay unsigned.
constexpr uint32_t kFlagSecurityChannelError = 0x80000000;

// Of several flags the one that no user may override wins, as in Chromium.
int NetErrorFromSecureFailureFlags(uint32_t flags) {
  // The order of these tests is the ranking, as several bits may be set at once. With 0x28, both
  // the unknown authority (0x08) and the bad date (0x20) are set, and the authority error is
  // returned because it is tested first.
  if (flags & kFlagCertRevoked) {
    return ERR_CERT_REVOKED;
  }
  if (flags & (kFlagInvalidCert | kFlagCertWrongUsage)) {
    return ERR_CERT_INVALID;
  }
  if (flags & kFlagInvalidCa) {
    return ERR_CERT_AUTHORITY_INVALID;
  }
  if (flags & kFlagCertCnInvalid) {
    return ERR_CERT_COMMON_NAME_INVALID;
  }
  if (flags & kFlagCertDateInvalid) {
    return ERR_CERT_DATE_INVALID;
  }
  // Failing to check revocation proves nothing against the certificate, so it counts only after
  // every definite fault above has been ruled out.
  if (flags & kFlagCertRevFailed) {
    return ERR_CERT_UNABLE_TO_CHECK_REVOCATION;
  }
  // A channel error concerns the TLS connection rather than the certificate, so any certificate
  // flag set beside it wins.
  if (flags & kFlagSecurityChannelError) {
    return ERR_SSL_PROTOCOL_ERROR;
  }
  // Something was wrong with the certificate, and WinHTTP did not say what.
  return ERR_CERT_INVALID;
}

}  // namespace

// The flags are read for kSecureFailure alone; with any other error their value makes no
// difference.
int NetErrorFromWinHttp(const WinHttpFailure& failure) {
  switch (failure.error) {
    case 0:
      return 0;
    case kNameNotResolved:
      return ERR_NAME_NOT_RESOLVED;
    // WinHTTP says no more than that the connect failed; on a reachable
    // host that is a refusal.
    case kCannotConnect:
      return ERR_CONNECTION_REFUSED;
    case kConnectionError:
      return ERR_CONNECTION_RESET;
    case kTimeout:
      return ERR_TIMED_OUT;
    // A cancelled operation and a WinHTTP shutdown both end as an abort, not as a network fault.
    case kOperationCancelled:
    case kShutdown:
      return ERR_ABORTED;
    case kInvalidUrl:
      return ERR_INVALID_URL;
    case kUnrecognizedScheme:
      return ERR_UNKNOWN_URL_SCHEME;
    // A header that was looked for and is absent counts as a malformed response from the server.
    case kInvalidServerResponse:
    case kHeaderNotFound:
      return ERR_INVALID_RESPONSE;
    case kHeaderCountExceeded:
    case kHeaderSizeOverflow:
      return ERR_RESPONSE_HEADERS_TOO_BIG;
    // This overflow is in the framing of a chunked body, so it is kept apart from the oversized
    // response headers above.
    case kChunkedEncodingHeaderSizeOverflow:
      return ERR_INVALID_CHUNKED_ENCODING;
    // Redirects are never WinHTTP's to follow, so one it failed on went
    // where it may not.
    case kRedirectFailed:
      return ERR_UNSAFE_REDIRECT;
    case kLoginFailure:
      return ERR_ACCESS_DENIED;
    // These codes name a single certificate fault and need no flags. They give the same net errors
    // as the matching flags do, so a fault reads alike whichever way WinHTTP reports it; keep the
    // two mappings in step.
    case kSecureCertDateInvalid:
      return ERR_CERT_DATE_INVALID;
    case kSecureCertCnInvalid:
      return ERR_CERT_COMMON_NAME_INVALID;
    case kSecureInvalidCa:
      return ERR_CERT_AUTHORITY_INVALID;
    case kSecureCertRevFailed:
      return ERR_CERT_UNABLE_TO_CHECK_REVOCATION;
    case kSecureInvalidCert:
    case kSecureCertWrongUsage:
      return ERR_CERT_INVALID;
    case kSecureCertRevoked:
      return ERR_CERT_REVOKED;
    case kSecureFailure:
      return NetErrorFromSecureFailureFlags(failure.secure_failure_flags);
    case kSecureChannelError:
      return ERR_SSL_PROTOCOL_ERROR;
    // Whether the client certificate is missing, has no private key or has one that cannot be
    // used, the handshake lacks a usable client certificate.
    case kClientAuthCertNeeded:
    case kClientCertNoPrivateKey:
    case kClientCertNoAccessPrivateKey:
      return ERR_SSL_CLIENT_AUTH_CERT_NEEDED;
    // Here the request itself was put together wrongly: a header, a query or an option that
    // WinHTTP would not take.
    case kInvalidHeader:
    case kInvalidQueryRequest:
    case kHeaderAlreadyExists:
    case kInvalidOption:
    case kOptionNotSettable:
    case kErrorInvalidParameter:
      return ERR_INVALID_ARGUMENT;
    // A handle of the wrong type (12018) and the system's invalid handle (6) come out the same.
    case kIncorrectHandleType:
    case kErrorInvalidHandle:
      return ERR_INVALID_HANDLE;
    // Calls made in the wrong order or state, and WinHTTP's own internal errors, say nothing about
    // the network or the server.
    case kInternalError:
    case kIncorrectHandleState:
    case kCannotCallBeforeOpen:
    case kCannotCallAfterOpen:
    case kNotInitialized:
      return ERR_UNEXPECTED;
    // Out of handles or memory, a resend WinHTTP wants, and the rest.
    case kResendRequest:
    // Falls in with default, so it changes no result and only shows that the code is known.
    default:
      return ERR_FAILED;
  }
}

}  // namespace velto::browser::net
