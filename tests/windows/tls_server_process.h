// An HTTPS server on 127.0.0.1 for the Wine suite, with a fresh self-signed
// certificate for "localhost": Wine starts Linux programs too, so this is
// python3's ssl module under /bin/sh, the certificate from the openssl
// command. Answers every request with 200 "secure".
#ifndef TESTS_WINDOWS_TLS_SERVER_PROCESS_H_
#define TESTS_WINDOWS_TLS_SERVER_PROCESS_H_

#include <string>
#include <vector>

namespace velto::test {

class TlsServerProcess {
 public:
  TlsServerProcess();
  TlsServerProcess(const TlsServerProcess&) = delete;
  TlsServerProcess& operator=(const TlsServerProcess&) = delete;
  // Stops the server and waits for it to remove its folder.
  ~TlsServerProcess();

  // Whether the tools exist and the server came up.
  bool ok() const { return port_ > 0; }
  std::string Url(const std::string& path) const;
  // The request lines answered so far.
  std::vector<std::string> requests() const;

 private:
  // A folder under Z:\tmp, which the Linux side sees as /tmp.
  std::string unix_directory_;
  std::wstring directory_;
  int port_ = 0;
};

}  // namespace velto::test

#endif  // TESTS_WINDOWS_TLS_SERVER_PROCESS_H_
