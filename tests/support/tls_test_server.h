// An HTTPS server on 127.0.0.1 with a fresh self-signed certificate for
// "localhost": python3's ssl module in a child process, the certificate
// from the openssl command. Answers every request with 200 "secure".
#ifndef TESTS_SUPPORT_TLS_TEST_SERVER_H_
#define TESTS_SUPPORT_TLS_TEST_SERVER_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace velto::test {

class TlsTestServer {
 public:
  TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;
  // Stops the child and removes the certificate.
  ~TlsTestServer();

  // Whether the tools exist and the server came up.
  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const;

  // The raw heads of the requests answered so far.
  std::vector<std::string> requests();

 private:
  std::string directory_;
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int port_ = 0;
  std::string pending_;
  std::vector<std::string> requests_;
};

}  // namespace velto::test

#endif  // TESTS_SUPPORT_TLS_TEST_SERVER_H_
