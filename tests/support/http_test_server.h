// A small HTTP/1.1 server on 127.0.0.1 for tests: answers from a route table
// and records every request exactly as it arrived.
#ifndef TESTS_SUPPORT_HTTP_TEST_SERVER_H_
#define TESTS_SUPPORT_HTTP_TEST_SERVER_H_

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_socket.h"

namespace velto::test {

class HttpTestServer {
 public:
  struct Request {
    // Request line and header lines with their CRLFs, up to the blank line.
    std::string raw_head;
    std::string request_line;
    std::vector<std::string> header_lines;
    std::string method;
    std::string target;
    std::string body;

    // The first value under |name|, compared without case; empty if none.
    std::string Header(const std::string& name) const;
  };

  struct Reply {
    enum class Kind {
      kRespond,
      // Reads the request, then closes without a byte.
      kClose,
      // Reads the request, then resets the connection.
      kReset,
    };
    Kind kind = Kind::kRespond;
    int status = 200;
    std::string reason = "OK";
    // Content-Length and Connection: close are added.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Waited before answering; the server's shutdown cuts it short.
    std::chrono::milliseconds delay{0};
  };
  using Handler = std::function<Reply(const Request&)>;

  static Reply Text(int status, std::string reason, std::string body);
  static Reply Redirect(int status, std::string location);
  static Reply Unauthorized(const std::string& realm);
  static Reply Close();
  static Reply Reset();
  static Reply Slow(std::chrono::milliseconds delay, Reply reply);

  // Listens on an OS-chosen port; port() is 0 if that failed.
  HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;
  // Closes every connection and joins every thread.
  ~HttpTestServer();

  // A port on 127.0.0.1 that refuses connections: this process holds it
  // bound, never listening, until it ends.
  static int UnusedPort();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + |path|.
  std::string Url(const std::string& path) const;

  // Exact path match, query ignored; anything else gets a 404.
  void Route(const std::string& path, Handler handler);
  void Route(const std::string& path, const Reply& reply);

  std::vector<Request> requests() const;

 private:
  void AcceptLoop();
  void Serve(socket::Handle connection);
  // False when the server stops or the peer goes first.
  bool ReadRequest(socket::Handle connection, Request& request);
  // Waits for |handle| to be readable, or for |delay| with kInvalid; false
  // once the server stops.
  bool Wait(socket::Handle handle, std::chrono::milliseconds delay);

  socket::Handle listener_ = socket::kInvalid;
  socket::Handle stop_read_ = socket::kInvalid;
  socket::Handle stop_write_ = socket::kInvalid;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace velto::test

#endif  // TESTS_SUPPORT_HTTP_TEST_SERVER_H_
