/*
 * Each connection carries a single request: it is accepted on one thread, then read, recorded,
 * matched to a route and answered on a thread of its own. Every wait for input or for a reply's
 * delay goes through Wait, which also watches the read end of a wake pair, so one signal from the
 * destructor releases all the threads. The mutex guards the routes, the recorded requests and the
 * list of connection threads, so routes can be added while the server runs. It is not held while a
 * handler runs.
 */
#include "tests/support/http_test_server.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace velto::test {
namespace {

constexpr size_t kMaxHead = size_t{64} * 1024;

// The sizes are compared first because std::equal reads as many characters of |b| as |a| has. The
// casts are needed because tolower is undefined for a negative char.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string HttpTestServer::Request::Header(const std::string& name) const {
  for (const std::string& line : header_lines) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos &&
        EqualsIgnoringCase(line.substr(0, colon), name)) {
      // Blanks before the value are skipped: "Host: \ta" gives "a". A value of nothing but blanks
      // gives the same empty string as a missing header.
      const size_t start = line.find_first_not_of(" \t", colon + 1);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return std::string();
}

// static
HttpTestServer::Reply HttpTestServer::Text(int status,
                                           std::string reason,
                                           std::string body) {
  Reply reply;
  reply.status = status;
  reply.reason = std::move(reason);
  reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
  reply.body = std::move(body);
  return reply;
}

// static
HttpTestServer::Reply HttpTestServer::Redirect(int status,
                                               std::string location) {
  Reply reply;
  reply.status = status;
  reply.reason = "Redirect";
  reply.headers = {{"Location", std::move(location)}};
  return reply;
}

// static
HttpTestServer::Reply HttpTestServer::Unauthorized(const std::string& realm) {
  Reply reply = Text(401, "Unauthorized", "who are you?");
  std::string quoted;
  // A bare quote would end the quoted realm early, so a"b is sent as a\"b; a backslash is doubled
  // for the same reason.
  for (char c : realm) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  reply.headers.emplace_back("WWW-Authenticate",
                             "Basic realm=\"" + quoted + "\"");
  return reply;
}

// static
HttpTestServer::Reply HttpTestServer::Close() {
  Reply reply;
  reply.kind = Reply::Kind::kClose;
  return reply;
}

// static
HttpTestServer::Reply HttpTestServer::Reset() {
  Reply reply;
  reply.kind = Reply::Kind::kReset;
  return reply;
}

// static
HttpTestServer::Reply HttpTestServer::Slow(std::chrono::milliseconds delay,
                                           Reply reply) {
  reply.delay = delay;
  return reply;
}

HttpTestServer::HttpTestServer() {
  // The wake pair comes first because every later wait needs it. If this or the bind fails, port_
  // stays 0 and no thread is started.
  if (!socket::MakeWakePair(&stop_read_, &stop_write_)) {
    return;
  }
  int port = 0;
  listener_ = socket::BindLoopback(true, &port);
  if (listener_ == socket::kInvalid) {
    return;
  }
  port_ = port;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  if (stop_write_ != socket::kInvalid) {
    socket::Signal(stop_write_);
  }
  // The acceptor is the one thread that adds to connections_, so once it is joined the list
  // swapped out below is complete.
  if (acceptor_.joinable()) {
    acceptor_.join();
  }
  std::vector<std::thread> connections;
  {
    // The list is moved out so that the joins happen without the lock: a connection thread may
    // still need mutex_ in Serve, and joining it with the lock held would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) {
    connection.join();
  }
  // Closed last, since the threads joined above were still waiting on these handles.
  for (socket::Handle handle : {listener_, stop_read_, stop_write_}) {
    socket::Close(handle);
  }
}

// static
int HttpTestServer::UnusedPort() {
  int port = 0;
  // Bound and never listening, the socket refuses every connection and
  // keeps any other server (another test's, running at the same time) off
  // the port. It stays open until this process ends.
  const socket::Handle handle = socket::BindLoopback(false, &port);
  if (handle == socket::kInvalid) {
    return 0;
  }
  static std::mutex mutex;
  static std::vector<socket::Handle> held;
  std::lock_guard<std::mutex> lock(mutex);
  held.push_back(handle);
  return port;
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::Route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

void HttpTestServer::Route(const std::string& path, const Reply& reply) {
  // The handler owns a copy of the reply, so the caller's object may go away, and each request
  // gets a fresh copy.
  Route(path, [reply](const Request&) { return reply; });
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool HttpTestServer::Wait(socket::Handle handle,
                          std::chrono::milliseconds delay) {
  // With a handle the wait has no time limit and |delay| is ignored. With kInvalid, a delay of 250
  // ms becomes the timeout: true after 250 ms, or false as soon as the server stops.
  const int timeout =
      handle != socket::kInvalid ? -1 : static_cast<int>(delay.count());
  return socket::WaitReadable(stop_read_, handle, timeout);
}

void HttpTestServer::AcceptLoop() {
  while (Wait(listener_, std::chrono::milliseconds(0))) {
    const socket::Handle connection = socket::Accept(listener_);
    if (connection == socket::kInvalid) {
      continue;
    }
    // Held while the thread is created and stored; a new thread that gets as far as Serve's own
    // lock waits there until this is done.
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, connection] {
      Serve(connection);
      socket::Close(connection);
    });
  }
}

bool HttpTestServer::ReadRequest(socket::Handle connection, Request& request) {
  std::string data;
  size_t head_end = std::string::npos;
  char buffer[4096];
  // Appends one chunk to |data|. Waiting before each receive keeps a silent peer from holding the
  // thread once the server stops.
  auto read_more = [&] {
    if (!Wait(connection, std::chrono::milliseconds(0))) {
      return false;
    }
    const long n = socket::Receive(connection, buffer, sizeof(buffer));
    if (n <= 0) {
      return false;
    }
    data.append(buffer, static_cast<size_t>(n));
    return true;
  };
  // The whole of |data| is searched again after each chunk, so a blank line split between two
  // reads is still found. The limit is tested before reading, so the head can pass kMaxHead by up
  // to one buffer.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead || !read_more()) {
      return false;
    }
  }
  request.raw_head = data.substr(0, head_end + 2);
  size_t line_start = 0;
  while (line_start < head_end) {
    // Always found, because the terminator at head_end itself starts with a CRLF. The last header
    // line ends there, and line_start then moves past head_end and ends the loop.
    const size_t line_end = data.find("\r\n", line_start);
    std::string line = data.substr(line_start, line_end - line_start);
    if (line_start == 0) {
      request.request_line = line;
    } else {
      request.header_lines.push_back(std::move(line));
    }
    line_start = line_end + 2;
  }
  // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, so the target is the 4 characters from 4,
  // "/a?b". Without a second space the target is the rest of the line.
  const size_t space = request.request_line.find(' ');
  request.method = request.request_line.substr(0, space);
  if (space != std::string::npos) {
    const size_t target_end = request.request_line.find(' ', space + 1);
    request.target =
        request.request_line.substr(space + 1, target_end - space - 1);
  }
  // A missing header reads as an empty string, which strtoul turns into 0, so no body is waited
  // for.
  const size_t length =
      std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
  request.body = data.substr(head_end + 4);
  // The start of the body may have arrived with the head; only the remainder is read, with |data|
  // reused to hold each chunk.
  while (request.body.size() < length) {
    data.clear();
    if (!read_more()) {
      return false;
    }
    request.body += data;
  }
  return true;
}

void HttpTestServer::Serve(socket::Handle connection) {
  Request request;
  if (!ReadRequest(connection, request)) {
    return;
  }
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the reply is made, so a client that has its answer will find the request in
    // requests().
    requests_.push_back(request);
    auto it = routes_.find(request.target.substr(0, request.target.find('?')));
    if (it != routes_.end()) {
      handler = it->second;
    }
  }
  // Runs on a copy of the handler and without the lock, so a handler may itself call Route() or
  // requests(). Handlers can run on several threads at once.
  const Reply reply =
      handler ? handler(request) : Text(404, "Not Found", "no such route");
  if (reply.delay.count() > 0 && !Wait(socket::kInvalid, reply.delay)) {
    return;
  }
  switch (reply.kind) {
    case Reply::Kind::kClose:
      return;
    case Reply::Kind::kReset: {
      // Only marks the socket; the reset goes out when the connection thread closes it after Serve
      // returns.
      socket::ResetOnClose(connection);
      return;
    }
    case Reply::Kind::kRespond:
      break;
  }
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  // Counts the whole body even for HEAD, where the body itself is left out.
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (request.method != "HEAD") {
    out += reply.body;
  }
  socket::SendAll(connection, out);
}

}  // namespace velto::test
