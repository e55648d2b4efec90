// What the channel tests send, over which pipe, and how they collect what a
// channel's reader thread reports. Builds for Linux and Windows.
#ifndef TESTS_UNIT_IPC_CHANNEL_FIXTURE_H_
#define TESTS_UNIT_IPC_CHANNEL_FIXTURE_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/ipc_channel.h"
#include "platform/os/socket_pair.h"

namespace velto::ipc {

// The two ends of the pipe a browser and its renderer share.
struct Pair {
  int a = -1;
  int b = -1;
  Pair() {
    std::optional<std::pair<int, int>> pair = os::CreateSocketPair();
    EXPECT_TRUE(pair);
    if (pair)
      std::tie(a, b) = *pair;
  }
};

struct Sink {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Message> messages;
  std::vector<std::string> closed;

  Channel::MessageCallback OnMessage() {
    return [this](Message m) {
      std::lock_guard<std::mutex> lock(mutex);
      messages.push_back(std::move(m));
      cv.notify_all();
    };
  }
  Channel::ClosedCallback OnClosed() {
    return [this](const std::string& error) {
      std::lock_guard<std::mutex> lock(mutex);
      closed.push_back(error);
      cv.notify_all();
    };
  }
  bool WaitMessages(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20),
                       [&] { return messages.size() >= n; });
  }
  bool WaitClosed() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20),
                       [&] { return !closed.empty(); });
  }
};

inline Message Numbered(int32_t browser, int32_t i) {
  Message m;
  m.kind = Kind::kProcessMessage;
  m.browser_id = browser;
  m.name.assign(1, u'n');
  m.args = {i, std::u16string(static_cast<size_t>(i % 300), u'x')};
  return m;
}

}  // namespace velto::ipc

#endif  // TESTS_UNIT_IPC_CHANNEL_FIXTURE_H_
