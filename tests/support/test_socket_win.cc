/*
 * Provides the socket operations through Winsock, which BindLoopback starts on first use. The
 * other calls rely on that having happened: their handles come from BindLoopback, from Accept on
 * such a listener, or from MakeWakePair, which begins with BindLoopback. Errors are folded into
 * kInvalid, false or a negative count.
 */
#include "tests/support/test_socket.h"

#include <winsock2.h>

namespace velto::test::socket {
namespace {

SOCKET Native(Handle handle) {
  return static_cast<SOCKET>(handle);
}

// Winsock wants starting once per process before any call.
bool Started() {
  // A local static is initialised once even when several threads arrive together; the others wait
  // for the result. A failed start is remembered and not tried again.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace

Handle BindLoopback(bool listen, int* port) {
  if (!Started()) {
    return kInvalid;
  }
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    return kInvalid;
  }
  // Not shared with another socket on the same port, as a bound one would
  // be by default.
  BOOL exclusive = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof(exclusive));
  // The port stays zero so that the system picks a free one, which getsockname reads back below.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      (listen && ::listen(s, 16) != 0) ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(s);
    return kInvalid;
  }
  *port = ntohs(address.sin_port);
  return static_cast<Handle>(s);
}

Handle Accept(Handle listener) {
  const SOCKET s = ::accept(Native(listener), nullptr, nullptr);
  return s == INVALID_SOCKET ? kInvalid : static_cast<Handle>(s);
}

long Receive(Handle handle, char* buffer, size_t size) {
  return ::recv(Native(handle), buffer, static_cast<int>(size), 0);
}

bool SendAll(Handle handle, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // A send may take only part of the data, so the next round starts at |sent|.
    const int n = ::send(Native(handle), data.data() + sent,
                         static_cast<int>(data.size() - sent), 0);
    if (n <= 0) {
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

void ResetOnClose(Handle handle) {
  // Lingering on with a time of zero makes closesocket drop unsent data and reset the connection.
  linger hard = {1, 0};
  ::setsockopt(Native(handle), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&hard), sizeof(hard));
}

void Close(Handle handle) {
  if (handle != kInvalid) {
    ::closesocket(Native(handle));
  }
}

bool MakeWakePair(Handle* read, Handle* write) {
  // WSAPoll waits on sockets only, so the pair is a loopback connection.
  int port = 0;
  // This also starts Winsock, so the direct call to ::socket below needs no check of its own.
  const Handle listener = BindLoopback(true, &port);
  if (listener == kInvalid) {
    return false;
  }
  const SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  // The connection completes in the listener's backlog before anyone accepts it, so one thread can
  // make both ends in turn.
  if (client == INVALID_SOCKET ||
      ::connect(client, reinterpret_cast<sockaddr*>(&address),
                sizeof(address)) != 0) {
    if (client != INVALID_SOCKET) {
      ::closesocket(client);
    }
    Close(listener);
    return false;
  }
  const Handle server = Accept(listener);
  // The listener served for this single connection; the accepted socket lives on without it.
  Close(listener);
  if (server == kInvalid) {
    ::closesocket(client);
    // The outputs are written only on success, so after a failure the caller's handles keep the
    // values they had.
    return false;
  }
  *read = server;
  *write = static_cast<Handle>(client);
  return true;
}

void Signal(Handle write) {
  // The value does not matter: the byte is left unread, and its presence keeps the other end
  // readable.
  const char byte = 0;
  ::send(Native(write), &byte, 1, 0);
}

bool WaitReadable(Handle wake, Handle handle, int timeout_ms) {
  WSAPOLLFD fds[2] = {{Native(wake), POLLRDNORM, 0},
                      {Native(handle), POLLRDNORM, 0}};
  // For kInvalid the second entry is filled in but left out of the count, so only the wake end and
  // the timeout can finish the wait.
  const ULONG count = handle != kInvalid ? 2 : 1;
  const int ready = ::WSAPoll(fds, count, timeout_ms);
  // The wake end wins when both are readable; a timeout gives 0 and therefore true.
  return ready >= 0 && !(fds[0].revents & POLLRDNORM);
}

}  // namespace velto::test::socket
