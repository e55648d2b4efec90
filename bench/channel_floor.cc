// velto_channel_floor: the floor under the bridge's throughput. A child
// process sends N messages, each the one a page's getToken("x") becomes,
// through the platform's channel over the socket pair a renderer gets; this
// process decodes and counts them, and prints, as velto-host --count does,
//   {"messages":N,"first_to_last_ms":T}
// Nothing of V8, the CEF-shaped objects or the browser's threads is in the
// way: only encoding, the socket and decoding.
//
// Usage: velto_channel_floor [--messages=N]
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/common/ipc_channel.h"
#include "platform/common/switches.h"
#include "platform/os/process.h"
#include "platform/os/socket_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kDefaultMessages = 200000;
constexpr char kMessagesSwitch[] = "--messages=";
constexpr char kSenderSwitch[] = "--sender=";

velto::ipc::Message ScriptCallMessage() {
  velto::ipc::Message message;
  message.kind = velto::ipc::Kind::kProcessMessage;
  message.browser_id = 1;
  message.name = u"msg_from_txrb_render";
  message.args = {std::u16string(u"getToken"), std::u16string(u"x")};
  return message;
}

// |fd| is the inherited socket, as a renderer finds its own.
int RunSender(int fd, int64_t messages) {
  if (!velto::os::AdoptInheritedDescriptor(fd))
    return 1;
  velto::ipc::Channel channel(fd, "floor reader");
  const velto::ipc::Message message = ScriptCallMessage();
  for (int64_t i = 0; i < messages; ++i) {
    if (!channel.Send(message))
      return 1;
  }
  channel.Close();  // lets the writer finish
  return 0;
}

int RunReader(const std::string& self, int64_t messages) {
  std::optional<std::pair<int, int>> sockets = velto::os::CreateSocketPair();
  if (!sockets)
    return 1;
  velto::os::LaunchOptions options;
  options.inherit_fd = sockets->second;
  options.child_fd = velto::switches::kRendererIpcFd;
  options.args = {
      kSenderSwitch + std::to_string(velto::os::DescriptorInChild(options)),
      kMessagesSwitch + std::to_string(messages)};
  std::string error;
  const int pid = velto::os::LaunchProcess(self, options, &error);
  velto::os::CloseDescriptor(sockets->second);
  if (pid <= 0) {
    std::fprintf(stderr, "velto_channel_floor: %s\n", error.c_str());
    return 1;
  }

  std::mutex mutex;
  std::condition_variable done;
  int64_t received = 0;
  bool closed = false;
  Clock::time_point first;
  Clock::time_point last;
  velto::ipc::Channel channel(sockets->first, "floor sender");
  channel.Start(
      [&](velto::ipc::Message&& message) {
        // Taken, as a receiver takes what it is handed: every message is
        // decoded into buffers of its own.
        const velto::ipc::Message taken = std::move(message);
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        if (received++ == 0)
          first = now;
        last = now;
        if (received == messages)
          done.notify_all();
      },
      [&](const std::string&) {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        done.notify_all();
      });
  {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return closed || received == messages; });
  }
  channel.Close();
  velto::os::WaitForExit(pid, std::chrono::seconds(10));

  const std::chrono::duration<double, std::milli> span = last - first;
  nlohmann::ordered_json line;
  line["messages"] = received;
  line["first_to_last_ms"] = received > 1 ? span.count() : 0.0;
  std::printf("%s\n", line.dump().c_str());
  return received == messages ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t messages = kDefaultMessages;
  int sender_fd = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with(kMessagesSwitch)) {
      messages = std::atoll(argv[i] + sizeof(kMessagesSwitch) - 1);
    } else if (arg.starts_with(kSenderSwitch)) {
      sender_fd = std::atoi(argv[i] + sizeof(kSenderSwitch) - 1);
    } else {
      std::fprintf(stderr, "usage: velto_channel_floor [--messages=N]\n");
      return 2;
    }
  }
  if (messages < 1)
    return 2;
  return sender_fd >= 0 ? RunSender(sender_fd, messages)
                        : RunReader(velto::os::ExecutablePath(), messages);
}
