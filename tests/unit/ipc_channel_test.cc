#include "platform/common/ipc_channel.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/common/trace_log.h"

extern char** environ;

namespace velto::ipc {
namespace {

using namespace std::chrono_literals;

struct Pair {
  int a = -1;
  int b = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    a = fds[0];
    b = fds[1];
  }
};

// Collects what a channel's reader thread reports.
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
    return cv.wait_for(lock, 20s, [&] { return messages.size() >= n; });
  }
  bool WaitClosed() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, 20s, [&] { return !closed.empty(); });
  }
};

Message Numbered(int32_t browser, int32_t i) {
  Message m;
  m.kind = Kind::kProcessMessage;
  m.browser_id = browser;
  m.name.assign(1, u'n');
  m.args = {i, std::u16string(static_cast<size_t>(i % 300), u'x')};
  return m;
}

void WriteRaw(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

TEST(IpcChannelTest, DeliversManyMessagesInOrder) {
  Pair p;
  Channel sender(p.a, "sender");
  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  constexpr int kThreads = 4;
  constexpr int kPerThread = 3000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&sender, t] {
      for (int i = 0; i < kPerThread; ++i)
        ASSERT_TRUE(sender.Send(Numbered(t, i)));
    });
  }
  for (auto& t : threads)
    t.join();
  ASSERT_TRUE(sink.WaitMessages(kThreads * kPerThread));
  std::vector<int> next(kThreads, 0);
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (const Message& m : sink.messages) {
    ASSERT_GE(m.browser_id, 0);
    ASSERT_LT(m.browser_id, kThreads);
    ASSERT_EQ(m, Numbered(m.browser_id, next[m.browser_id]));
    ++next[m.browser_id];
  }
  EXPECT_TRUE(sink.closed.empty());
}

TEST(IpcChannelTest, EndOfStreamReportsEmptyErrorOnce) {
  Pair p;
  auto sender = std::make_unique<Channel>(p.a, "sender");
  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  ASSERT_TRUE(sender->Send(Numbered(1, 1)));
  sender.reset();  // closes its end
  ASSERT_TRUE(sink.WaitClosed());
  receiver.Close();
  std::lock_guard<std::mutex> lock(sink.mutex);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.closed, std::vector<std::string>{""});
  EXPECT_FALSE(receiver.Send(Numbered(1, 2)));
}

TEST(IpcChannelTest, MalformedFrameClosesWithError) {
  Pair p;
  Channel receiver(p.b, "renderer 7");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  // A good frame, then one whose only value has tag 9.
  Message one;
  one.args = {int32_t{5}};
  std::string frame = EncodeFrame(one);
  frame[frame.size() - 5] = 9;
  std::string stream = EncodeFrame(Numbered(2, 0));
  stream += frame;
  WriteRaw(p.a, stream);
  ASSERT_TRUE(sink.WaitClosed());
  {
    std::lock_guard<std::mutex> lock(sink.mutex);
    ASSERT_EQ(sink.messages.size(), 1u);
    ASSERT_EQ(sink.closed.size(), 1u);
    EXPECT_EQ(sink.closed[0], "unknown value tag 9 at argument 0");
  }
  EXPECT_FALSE(receiver.Send(Numbered(1, 1)));
  // The peer that broke the protocol sees its stream end only when the
  // owner closes the channel: until then it cannot end by itself and race
  // whatever the owner does with it (a browser kills such a renderer).
  char c;
  errno = 0;
  EXPECT_EQ(::recv(p.a, &c, 1, MSG_DONTWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);
  receiver.Close();
  EXPECT_EQ(::read(p.a, &c, 1), 0);
  ::close(p.a);
}

TEST(IpcChannelTest, OversizedPrefixClosesAtOnce) {
  Pair p;
  Channel receiver(p.b, "peer");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  WriteRaw(p.a, std::string("\xFF\xFF\xFF\x7F", 4));  // and nothing more
  ASSERT_TRUE(sink.WaitClosed());
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_EQ(sink.closed[0],
            "frame of 2147483647 bytes exceeds the 16777216-byte limit");
  ::close(p.a);
}

TEST(IpcChannelTest, EndInsideAFrameIsAnError) {
  Pair p;
  Channel receiver(p.b, "peer");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  WriteRaw(p.a, EncodeFrame(Numbered(1, 1)).substr(0, 7));
  ::close(p.a);
  ASSERT_TRUE(sink.WaitClosed());
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_NE(sink.closed[0].find("inside a frame"), std::string::npos);
}

TEST(IpcChannelTest, SendToDeadPeerFailsWithoutSigpipe) {
  Pair p;
  Channel sender(p.a, "sender");
  ::close(p.b);
  bool ok = true;
  for (int i = 0; i < 10 && ok; ++i)
    ok = sender.Send(Numbered(1, i));
  EXPECT_FALSE(ok);
  EXPECT_FALSE(sender.Send(Numbered(1, 0)));
}

TEST(IpcChannelTest, CloseIsIdempotentAndSilent) {
  Pair p;
  Channel a(p.a, "a");
  Channel b(p.b, "b");
  Sink sink;
  b.Start(sink.OnMessage(), sink.OnClosed());
  b.Close();
  b.Close();
  EXPECT_FALSE(b.Send(Numbered(0, 0)));
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_TRUE(sink.closed.empty());  // a local Close reports nothing
}

TEST(IpcChannelTest, CloseAndDestroyFromTheReaderThread) {
  Pair p;
  Channel sender(p.a, "sender");
  auto receiver = std::make_shared<std::unique_ptr<Channel>>(
      std::make_unique<Channel>(p.b, "receiver"));
  std::mutex mutex;
  std::condition_variable cv;
  int seen = 0;
  (*receiver)->Start(
      [&, receiver](Message) {
        (*receiver)->Close();
        receiver->reset();  // the channel goes while its reader runs
        std::lock_guard<std::mutex> lock(mutex);
        ++seen;
        cv.notify_all();
      },
      [](const std::string&) { ADD_FAILURE() << "no on_closed after Close"; });
  ASSERT_TRUE(sender.Send(Numbered(0, 0)));
  sender.Send(Numbered(0, 1));
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return seen > 0; }));
  lock.unlock();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(seen, 1);
}

// Frames sent in a burst are queued for the writer thread: they must all
// arrive, in order, while the sender stays open and sends nothing more, and
// so must a lone frame sent once the channel has gone quiet again.
TEST(IpcChannelTest, BurstsAndLoneFramesArriveWithoutAnotherSend) {
  Pair p;
  Channel sender(p.a, "sender");
  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  constexpr int kBurst = 5000;
  for (int i = 0; i < kBurst; ++i)
    ASSERT_TRUE(sender.Send(Numbered(1, i)));
  ASSERT_TRUE(sink.WaitMessages(kBurst));
  std::this_thread::sleep_for(20ms);  // longer than the writer lingers
  ASSERT_TRUE(sender.Send(Numbered(2, 0)));
  ASSERT_TRUE(sink.WaitMessages(kBurst + 1));
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (int i = 0; i < kBurst; ++i)
    ASSERT_EQ(sink.messages[static_cast<size_t>(i)], Numbered(1, i));
  EXPECT_EQ(sink.messages.back(), Numbered(2, 0));
}

// What was sent before Close goes out before the socket is shut down.
TEST(IpcChannelTest, CloseSendsWhatWasQueuedFirst) {
  Pair p;
  auto sender = std::make_unique<Channel>(p.a, "sender");
  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i)
    ASSERT_TRUE(sender->Send(Numbered(3, i)));
  sender.reset();
  ASSERT_TRUE(sink.WaitClosed());
  std::lock_guard<std::mutex> lock(sink.mutex);
  ASSERT_EQ(sink.messages.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(sink.messages.back(), Numbered(3, kCount - 1));
  EXPECT_EQ(sink.closed, std::vector<std::string>{""});
}

// A peer that does not read holds the sender back: sending stops after a
// bounded amount instead of queueing without end, and resumes, losing and
// reordering nothing, once the peer reads.
TEST(IpcChannelTest, APeerThatDoesNotReadHoldsTheSenderBack) {
  Pair p;
  Channel sender(p.a, "sender");
  std::atomic<int> sent{0};
  constexpr int kCount = 400;
  const std::u16string big(32 * 1024, u'b');  // 64 KiB on the wire
  std::thread sending([&] {
    for (int i = 0; i < kCount; ++i) {
      Message m = Numbered(4, i);
      m.args.push_back(big);
      if (!sender.Send(m))
        return;
      ++sent;
    }
  });
  // Wait until sending stalls.
  int last = -1;
  while (sent.load() != last) {
    last = sent.load();
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_LT(last, kCount) << "queued everything for a peer that never read";
  // At most the queue's limit and the socket's buffers are in flight.
  EXPECT_LT(static_cast<size_t>(last) * 2 * big.size(), 24u * 1024 * 1024);

  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  ASSERT_TRUE(sink.WaitMessages(kCount));
  sending.join();
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (int i = 0; i < kCount; ++i) {
    const Message& m = sink.messages[static_cast<size_t>(i)];
    ASSERT_EQ(m.args.size(), 3u);
    ASSERT_EQ(std::get<int32_t>(m.args[0]), i);
  }
}

// The trace file is opened once per process, so the trace line is checked in
// a child run of this binary with VELTO_TRACE set from the start.
TEST(IpcChannelTraceChild, MalformedFrameTraces) {
  if (!std::getenv("VELTO_TEST_IPC_CHILD"))
    GTEST_SKIP() << "child only";
  ASSERT_TRUE(TraceEnabled());
  Pair p;
  Channel receiver(p.b, "renderer 7");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  Message m;
  m.args = {true};
  std::string frame = EncodeFrame(m);
  frame.back() = 2;  // a bool byte of 2
  WriteRaw(p.a, frame);
  ASSERT_TRUE(sink.WaitClosed());
  ::close(p.a);
}

TEST(IpcChannelTest, MalformedFrameWritesTraceLine) {
  char path[] = "/tmp/velto_ipc_trace_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "VELTO_TRACE=", 12) != 0)
      env.emplace_back(*e);
  }
  env.push_back(std::string("VELTO_TRACE=") + path);
  env.push_back("VELTO_TEST_IPC_CHILD=1");
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = "/proc/self/exe";
  std::string filter = "--gtest_filter=IpcChannelTraceChild.*";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(
      ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(path);
  std::string line;
  int found = 0;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j.value("event", "") != "ipc.error")
      continue;
    ++found;
    EXPECT_EQ(j["peer"], "renderer 7");
    EXPECT_EQ(j["error"], "bool byte 2 at argument 0 is neither 0 nor 1");
    EXPECT_EQ(j["pid"], pid);
  }
  EXPECT_EQ(found, 1);
  ::unlink(path);
}

}  // namespace
}  // namespace velto::ipc
