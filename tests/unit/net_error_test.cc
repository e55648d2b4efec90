/*
 * Checks the translation of curl failures into net error codes, and of those codes into their
 * names. The first half is a table: small builders fill a CurlFailure with a curl code plus the
 * detail that matters, and one parameterized test compares the mapped result with the expected
 * code. The second half checks NetErrorName on chosen codes and then over a whole range, where
 * names must be unique, and ends with the bounds of the certificate error range.
 */
#include "platform/browser/net/curl/curl_net_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "include/internal/cef_types.h"
#include "platform/browser/net/net_error_names.h"

namespace velto::browser::net {
namespace {

struct CurlCase {
  // Printed when the case fails, since the parameter alone would not say which row it was.
  const char* what;
  CurlFailure failure;
  int expected;
};

class CurlToNetErrorTest : public ::testing::TestWithParam<CurlCase> {};

TEST_P(CurlToNetErrorTest, Maps) {
  const CurlCase& c = GetParam();
  EXPECT_EQ(NetErrorFromCurl(c.failure), c.expected) << c.what;
}

// Leaves the other fields as CurlFailure initializes them, so a row built with this alone tests
// what the curl code gives without further detail.
CurlFailure Code(CURLcode code) {
  CurlFailure failure;
  failure.code = code;
  return failure;
}

// One curl code covers several causes that only the OS error tells apart: CURLE_COULDNT_CONNECT
// becomes refused, timed out or unreachable by errno, and ERR_CONNECTION_FAILED without one.
CurlFailure WithErrno(CURLcode code, long os_errno) {
  CurlFailure failure = Code(code);
  failure.os_errno = os_errno;
  return failure;
}

// The verify result picks the certificate error, for example 10 for an expired one. A result of 0
// means the chain passed, so the failure is put down to the host name, and an unlisted value such
// as 999 falls back to ERR_CERT_AUTHORITY_INVALID. The connection is marked as made because a
// certificate is only seen after connecting.
CurlFailure Verify(long verify_result) {
  CurlFailure failure = Code(CURLE_PEER_FAILED_VERIFICATION);
  failure.verify_result = verify_result;
  failure.connected = true;
  return failure;
}

// The same curl code maps to ERR_CONNECTION_TIMED_OUT before a connection exists and to
// ERR_TIMED_OUT after.
CurlFailure Timeout(bool connected) {
  CurlFailure failure = Code(CURLE_OPERATION_TIMEDOUT);
  failure.connected = connected;
  return failure;
}

// Different failures may share a result: ECONNRESET on a read and EPIPE on a send both count as a
// reset. The last row takes a curl code with no mapping of its own, to pin the ERR_FAILED
// fallback.
INSTANTIATE_TEST_SUITE_P(
    Table,
    CurlToNetErrorTest,
    ::testing::Values(
        CurlCase{"success", Code(CURLE_OK), 0},
        CurlCase{"no such host", Code(CURLE_COULDNT_RESOLVE_HOST),
                 ERR_NAME_NOT_RESOLVED},
        CurlCase{"refused", WithErrno(CURLE_COULDNT_CONNECT, ECONNREFUSED),
                 ERR_CONNECTION_REFUSED},
        CurlCase{"connect timed out by the OS",
                 WithErrno(CURLE_COULDNT_CONNECT, ETIMEDOUT),
                 ERR_CONNECTION_TIMED_OUT},
        CurlCase{"unreachable", WithErrno(CURLE_COULDNT_CONNECT, ENETUNREACH),
                 ERR_ADDRESS_UNREACHABLE},
        CurlCase{"connect failed, no errno", Code(CURLE_COULDNT_CONNECT),
                 ERR_CONNECTION_FAILED},
        CurlCase{"reset while reading", WithErrno(CURLE_RECV_ERROR, ECONNRESET),
                 ERR_CONNECTION_RESET},
        CurlCase{"reset while sending", WithErrno(CURLE_SEND_ERROR, EPIPE),
                 ERR_CONNECTION_RESET},
        CurlCase{"read failed otherwise", Code(CURLE_RECV_ERROR),
                 ERR_CONNECTION_CLOSED},
        CurlCase{"closed mid-body", Code(CURLE_PARTIAL_FILE),
                 ERR_CONNECTION_CLOSED},
        CurlCase{"closed before a byte", Code(CURLE_GOT_NOTHING),
                 ERR_EMPTY_RESPONSE},
        CurlCase{"timed out before connecting", Timeout(false),
                 ERR_CONNECTION_TIMED_OUT},
        CurlCase{"timed out after connecting", Timeout(true), ERR_TIMED_OUT},
        CurlCase{"bad URL", Code(CURLE_URL_MALFORMAT), ERR_INVALID_URL},
        CurlCase{"scheme curl lacks", Code(CURLE_UNSUPPORTED_PROTOCOL),
                 ERR_UNKNOWN_URL_SCHEME},
        CurlCase{"garbage reply", Code(CURLE_WEIRD_SERVER_REPLY),
                 ERR_INVALID_RESPONSE},
        CurlCase{"redirect loop", Code(CURLE_TOO_MANY_REDIRECTS),
                 ERR_TOO_MANY_REDIRECTS},
        CurlCase{"handshake failed", Code(CURLE_SSL_CONNECT_ERROR),
                 ERR_SSL_PROTOCOL_ERROR},
        CurlCase{"no common cipher", Code(CURLE_SSL_CIPHER),
                 ERR_SSL_VERSION_OR_CIPHER_MISMATCH},
        CurlCase{"self-signed leaf", Verify(18), ERR_CERT_AUTHORITY_INVALID},
        CurlCase{"self-signed in chain", Verify(19),
                 ERR_CERT_AUTHORITY_INVALID},
        CurlCase{"unknown issuer", Verify(20), ERR_CERT_AUTHORITY_INVALID},
        CurlCase{"unexplained verify failure", Verify(999),
                 ERR_CERT_AUTHORITY_INVALID},
        CurlCase{"expired", Verify(10), ERR_CERT_DATE_INVALID},
        CurlCase{"not yet valid", Verify(9), ERR_CERT_DATE_INVALID},
        CurlCase{"revoked", Verify(23), ERR_CERT_REVOKED},
        CurlCase{"host name mismatch", Verify(62),
                 ERR_CERT_COMMON_NAME_INVALID},
        CurlCase{"chain fine, curl's name check failed", Verify(0),
                 ERR_CERT_COMMON_NAME_INVALID},
        CurlCase{"weak key", Verify(66), ERR_CERT_WEAK_KEY},
        CurlCase{"weak digest", Verify(68), ERR_CERT_WEAK_SIGNATURE_ALGORITHM},
        CurlCase{"pinned key mismatch", Code(CURLE_SSL_PINNEDPUBKEYNOTMATCH),
                 ERR_CERT_AUTHORITY_INVALID},
        CurlCase{"cancelled by us", Code(CURLE_ABORTED_BY_CALLBACK),
                 ERR_ABORTED},
        CurlCase{"too big", Code(CURLE_FILESIZE_EXCEEDED), ERR_FILE_TOO_BIG},
        CurlCase{"anything else", Code(CURLE_FTP_WEIRD_PASV_REPLY),
                 ERR_FAILED}));

TEST(NetErrorNameTest, NamesTheCodesThatMatter) {
  const struct {
    int code;
    const char16_t* name;
  } kCases[] = {
      {ERR_NONE, u"ERR_NONE"},
      {ERR_ABORTED, u"ERR_ABORTED"},
      {ERR_FILE_NOT_FOUND, u"ERR_FILE_NOT_FOUND"},
      {ERR_TIMED_OUT, u"ERR_TIMED_OUT"},
      {ERR_CONNECTION_CLOSED, u"ERR_CONNECTION_CLOSED"},
      {ERR_CONNECTION_RESET, u"ERR_CONNECTION_RESET"},
      {ERR_CONNECTION_REFUSED, u"ERR_CONNECTION_REFUSED"},
      {ERR_NAME_NOT_RESOLVED, u"ERR_NAME_NOT_RESOLVED"},
      {ERR_SSL_PROTOCOL_ERROR, u"ERR_SSL_PROTOCOL_ERROR"},
      {ERR_CONNECTION_TIMED_OUT, u"ERR_CONNECTION_TIMED_OUT"},
      {ERR_CERT_COMMON_NAME_INVALID, u"ERR_CERT_COMMON_NAME_INVALID"},
      {ERR_CERT_DATE_INVALID, u"ERR_CERT_DATE_INVALID"},
      {ERR_CERT_AUTHORITY_INVALID, u"ERR_CERT_AUTHORITY_INVALID"},
      {ERR_INVALID_URL, u"ERR_INVALID_URL"},
      {ERR_UNKNOWN_URL_SCHEME, u"ERR_UNKNOWN_URL_SCHEME"},
      {ERR_TOO_MANY_REDIRECTS, u"ERR_TOO_MANY_REDIRECTS"},
      {ERR_EMPTY_RESPONSE, u"ERR_EMPTY_RESPONSE"},
      {ERR_INSECURE_RESPONSE, u"ERR_INSECURE_RESPONSE"},
  };
  for (const auto& c : kCases) {
    // Wrapping the result in a string makes this compare text, not pointers.
    EXPECT_EQ(std::u16string(NetErrorName(c.code)), c.name) << c.code;
  }
}

TEST(NetErrorNameTest, EveryCodeHasItsOwnName) {
  // Every number cef_errorcode_t defines, from ERR_NONE down.
  std::set<std::u16string> seen;
  for (int code = 0; code >= -600; --code) {
    const std::u16string name = NetErrorName(code);
    // Numbers without a name are skipped, so the loop alone would pass if a name went missing; the
    // lookups after it pin a few that must exist.
    if (name.empty()) {
      continue;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind(u"ERR_", 0), 0u) << code;
    // insert reports false in second when the name is already in the set, so two codes sharing a
    // name fail here, with the later code printed.
    EXPECT_TRUE(seen.insert(name).second) << code;
  }
  // The first, the last and the marker in between are there too.
  EXPECT_EQ(std::u16string(NetErrorName(ERR_FAILED)), u"ERR_FAILED");
  EXPECT_EQ(std::u16string(NetErrorName(ERR_CERT_END)), u"ERR_CERT_END");
  EXPECT_EQ(std::u16string(NetErrorName(ERR_CACHE_MISS)), u"ERR_CACHE_MISS");
  // Codes outside the defined range, far below it or positive, give an empty string.
  EXPECT_EQ(std::u16string(NetErrorName(-12345)), u"");
  EXPECT_EQ(std::u16string(NetErrorName(1)), u"");
}

TEST(NetErrorNameTest, CertificateErrorRange) {
  EXPECT_TRUE(IsCertificateError(ERR_CERT_COMMON_NAME_INVALID));
  EXPECT_TRUE(IsCertificateError(ERR_CERT_AUTHORITY_INVALID));
  EXPECT_TRUE(IsCertificateError(ERR_CERT_VALIDITY_TOO_LONG));
  // The end marker is an exclusive bound: it has a name but is not itself a certificate error.
  EXPECT_FALSE(IsCertificateError(ERR_CERT_END));
  EXPECT_FALSE(IsCertificateError(ERR_SSL_PROTOCOL_ERROR));
  EXPECT_FALSE(IsCertificateError(ERR_INVALID_URL));
}

}  // namespace
}  // namespace velto::browser::net
