// The few socket calls the test servers make, one file per OS beneath
// (test_socket_posix.cc, test_socket_win.cc): TCP on 127.0.0.1 and a way
// to wake every waiter at once.
#ifndef TESTS_SUPPORT_TEST_SOCKET_H_
#define TESTS_SUPPORT_TEST_SOCKET_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace velto::test::socket {

// A file descriptor, or a Winsock SOCKET.
using Handle = intptr_t;
constexpr Handle kInvalid = -1;

// A TCP socket bound to 127.0.0.1 on an OS-chosen port, listening when
// |listen| (else it refuses every connection); kInvalid on failure.
Handle BindLoopback(bool listen, int* port);
// kInvalid when nothing could be accepted.
Handle Accept(Handle listener);
// The bytes read; 0 at the peer's end, negative on error.
long Receive(Handle handle, char* buffer, size_t size);
bool SendAll(Handle handle, const std::string& data);
// Makes the coming Close() a reset.
void ResetOnClose(Handle handle);
void Close(Handle handle);

// Two ends: once |write| is signalled, |read| stays readable.
bool MakeWakePair(Handle* read, Handle* write);
void Signal(Handle write);

// Waits until |handle| (unless kInvalid) is readable, or |timeout_ms| has
// passed (negative: no bound). False once |wake| is readable, or on error.
bool WaitReadable(Handle wake, Handle handle, int timeout_ms);

}  // namespace velto::test::socket

#endif  // TESTS_SUPPORT_TEST_SOCKET_H_
