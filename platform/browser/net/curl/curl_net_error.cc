/*
 * Translates the outcome of a curl transfer into one net error number. NetErrorFromCurl switches
 * on the CURLcode, and where that is too coarse it consults a second value: the socket errno for
 * connect, send and receive failures, OpenSSL's verdict for a refused certificate, and whether a
 * connection was up for a timeout. What has no closer match ends in a general error, of its own
 * group where there is one.
 */
#include "platform/browser/net/curl/curl_net_error.h"

#include <cerrno>

#include "include/internal/cef_types.h"

namespace velto::browser::net {
namespace {

// OpenSSL's X509_V_ERR_* numbers; OpenSSL's headers are not ours to need.
constexpr long kX509UnableToGetIssuerCert = 2;
// These values have to match OpenSSL's numbering: the verdict arrives as a bare long, and nothing
// checks them at compile time.
constexpr long kX509UnableToGetCrl = 3;
constexpr long kX509CertNotYetValid = 9;
constexpr long kX509CertHasExpired = 10;
constexpr long kX509ErrorInNotBefore = 13;
constexpr long kX509ErrorInNotAfter = 14;
constexpr long kX509DepthZeroSelfSigned = 18;
constexpr long kX509SelfSignedInChain = 19;
constexpr long kX509UnableToGetIssuerLocally = 20;
constexpr long kX509UnableToVerifyLeaf = 21;
constexpr long kX509CertRevoked = 23;
constexpr long kX509CertUntrusted = 27;
constexpr long kX509CertRejected = 28;
constexpr long kX509PermittedViolation = 47;
constexpr long kX509ExcludedViolation = 48;
constexpr long kX509HostnameMismatch = 62;
constexpr long kX509IpAddressMismatch = 64;
constexpr long kX509EeKeyTooSmall = 66;
constexpr long kX509CaKeyTooSmall = 67;
constexpr long kX509CaMdTooWeak = 68;
constexpr long kX509InvalidCa = 79;

// Folds many verdicts into few errors: 9 (not yet valid) and 10 (expired) both give
// ERR_CERT_DATE_INVALID. A verdict not named here counts as an authority problem, so an unknown
// refusal still comes out as a certificate error.
int CertErrorFromVerifyResult(long verify_result) {
  switch (verify_result) {
    // OpenSSL accepted the chain, so curl's own host name check refused it.
    case 0:
    case kX509HostnameMismatch:
    case kX509IpAddressMismatch:
      return ERR_CERT_COMMON_NAME_INVALID;
    case kX509CertNotYetValid:
    case kX509CertHasExpired:
    case kX509ErrorInNotBefore:
    case kX509ErrorInNotAfter:
      return ERR_CERT_DATE_INVALID;
    case kX509CertRevoked:
      return ERR_CERT_REVOKED;
    case kX509UnableToGetCrl:
      return ERR_CERT_UNABLE_TO_CHECK_REVOCATION;
    case kX509EeKeyTooSmall:
    case kX509CaKeyTooSmall:
      return ERR_CERT_WEAK_KEY;
    case kX509CaMdTooWeak:
      return ERR_CERT_WEAK_SIGNATURE_ALGORITHM;
    case kX509PermittedViolation:
    case kX509ExcludedViolation:
      return ERR_CERT_NAME_CONSTRAINT_VIOLATION;
    case kX509UnableToGetIssuerCert:
    case kX509DepthZeroSelfSigned:
    case kX509SelfSignedInChain:
    case kX509UnableToGetIssuerLocally:
    case kX509UnableToVerifyLeaf:
    case kX509CertUntrusted:
    case kX509CertRejected:
    case kX509InvalidCa:
    default:
      return ERR_CERT_AUTHORITY_INVALID;
  }
}

// An errno of 0, as when curl recorded no socket error, lands in the default and gives
// ERR_CONNECTION_FAILED.
int ConnectError(long os_errno) {
  switch (os_errno) {
    case ECONNREFUSED:
      return ERR_CONNECTION_REFUSED;
    case ECONNRESET:
      return ERR_CONNECTION_RESET;
    case ECONNABORTED:
      return ERR_CONNECTION_ABORTED;
    case ETIMEDOUT:
      return ERR_CONNECTION_TIMED_OUT;
    case ENETUNREACH:
    case EHOSTUNREACH:
      return ERR_ADDRESS_UNREACHABLE;
    case ENETDOWN:
      return ERR_INTERNET_DISCONNECTED;
    case EADDRNOTAVAIL:
      return ERR_ADDRESS_INVALID;
    case EACCES:
    case EPERM:
      return ERR_ACCESS_DENIED;
    default:
      return ERR_CONNECTION_FAILED;
  }
}

// A socket that broke after it was up.
int TransportError(long os_errno) {
  // ETIMEDOUT gives ERR_TIMED_OUT here, not the ERR_CONNECTION_TIMED_OUT of ConnectError, because
  // the connection had already been made. EPIPE, a write to a peer that has closed, counts as a
  // reset. An errno of 0 becomes ERR_CONNECTION_CLOSED.
  switch (os_errno) {
    case ECONNRESET:
    case EPIPE:
      return ERR_CONNECTION_RESET;
    case ECONNABORTED:
      return ERR_CONNECTION_ABORTED;
    case ETIMEDOUT:
      return ERR_TIMED_OUT;
    default:
      return ERR_CONNECTION_CLOSED;
  }
}

}  // namespace

int NetErrorFromCurl(const CurlFailure& failure) {
  switch (failure.code) {
    case CURLE_OK:
      return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERR_UNKNOWN_URL_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERR_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERR_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ConnectError(failure.os_errno);
    case CURLE_OPERATION_TIMEDOUT:
      // curl has one code for both kinds of timeout: without a connection it was the connect that
      // took too long, with one it was the rest of the transfer.
      return failure.connected ? ERR_TIMED_OUT : ERR_CONNECTION_TIMED_OUT;
    case CURLE_GOT_NOTHING:
      return ERR_EMPTY_RESPONSE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return TransportError(failure.os_errno);
    // The body ended short of its announced length.
    case CURLE_PARTIAL_FILE:
      return ERR_CONNECTION_CLOSED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERR_INVALID_RESPONSE;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERR_TOO_MANY_REDIRECTS;
    case CURLE_PROXY:
      return ERR_TUNNEL_CONNECTION_FAILED;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_QUIC_CONNECT_ERROR:
      return ERR_SSL_PROTOCOL_ERROR;
    case CURLE_SSL_CIPHER:
      return ERR_SSL_VERSION_OR_CIPHER_MISMATCH;
    case CURLE_SSL_CLIENTCERT:
      return ERR_SSL_CLIENT_AUTH_CERT_NEEDED;
    case CURLE_PEER_FAILED_VERIFICATION:
      // A bad chain and a wrong host name both arrive under this code, so the verdict is needed to
      // tell them apart.
      return CertErrorFromVerifyResult(failure.verify_result);
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return ERR_CERT_AUTHORITY_INVALID;
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return ERR_CERT_UNABLE_TO_CHECK_REVOCATION;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERR_ABORTED;
    case CURLE_FILESIZE_EXCEEDED:
      return ERR_FILE_TOO_BIG;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
      return ERR_ACCESS_DENIED;
    case CURLE_NOT_BUILT_IN:
    case CURLE_FUNCTION_NOT_FOUND:
    case CURLE_UNKNOWN_OPTION:
      return ERR_NOT_IMPLEMENTED;
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_SETOPT_OPTION_SYNTAX:
      return ERR_INVALID_ARGUMENT;
    case CURLE_RECURSIVE_API_CALL:
      return ERR_UNEXPECTED;
    // CURLE_FAILED_INIT, which CurlTransport uses for a transfer it cannot set up, has no case of
    // its own and becomes ERR_FAILED.
    default:
      return ERR_FAILED;
  }
}

}  // namespace velto::browser::net
