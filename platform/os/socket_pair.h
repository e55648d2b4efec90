// The connected pair a channel to a child runs over; one implementation file
// per OS.
#ifndef PLATFORM_OS_SOCKET_PAIR_H_
#define PLATFORM_OS_SOCKET_PAIR_H_

#include <optional>
#include <utility>

namespace velto::os {

// A connected pair of stream sockets, both close-on-exec. On Windows the
// ints are the handle values of a duplex pipe's two ends, neither inherited.
std::optional<std::pair<int, int>> CreateSocketPair();
// Closes one end of a pair.
void CloseDescriptor(int fd);

}  // namespace velto::os

#endif  // PLATFORM_OS_SOCKET_PAIR_H_
