// The channel over the pipe both builds give a browser and its renderer;
// the Windows build runs these cases too (tests/windows).
#include "platform/common/ipc_channel.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/socket.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "gtest/gtest.h"
#include "platform/os/byte_pipe.h"
#include "tests/unit/ipc_channel_fixture.h"

namespace velto::ipc {
namespace {

using namespace std::chrono_literals;

// Whether the pipe end |fd| finds its stream ended, without waiting.
bool PeerSeesTheEnd(int fd) {
#if defined(_WIN32)
  DWORD available = 0;
  return !PeekNamedPipe(LongToHandle(fd), nullptr, 0, nullptr, &available,
                        nullptr) &&
         GetLastError() == ERROR_BROKEN_PIPE;
#else
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
#endif
}

// Sends 64 KiB messages from a thread, until the channel refuses one.
class Flood {
 public:
  static constexpr int kCount = 400;

  explicit Flood(Channel& sender)
      : thread_([this, &sender] {
          const std::u16string big(size_t{32} * 1024,
                                   u'b');  // 64 KiB on the wire
          for (int i = 0; i < kCount; ++i) {
            Message m = Numbered(4, i);
            m.args.push_back(big);
            if (!sender.Send(m))
              return;
            ++sent_;
          }
        }) {}
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;
  ~Flood() { Join(); }

  // How many went before sending stalled.
  int WaitForStall() {
    int last = -1;
    while (sent_.load() != last) {
      last = sent_.load();
      std::this_thread::sleep_for(200ms);
    }
    return last;
  }
  void Join() {
    if (thread_.joinable())
      thread_.join();
  }

 private:
  std::atomic<int> sent_{0};
  std::thread thread_;
};

TEST(IpcChannelTest, DeliversManyMessagesInOrder) {
  Pair p;
  Channel sender(p.a, "sender");
  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  constexpr int kThreads = 4;
  constexpr int kPerThread = 3000;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&sender, t] {
      for (int i = 0; i < kPerThread; ++i)
        ASSERT_TRUE(sender.Send(Numbered(t, i)));
    });
  }
  for (auto& t : threads)
    t.join();
  ASSERT_TRUE(sink.WaitMessages(size_t{kThreads} * kPerThread));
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

// A frame near the limit arrives whole; one past it is refused at the sender,
// and the channel goes on with the next.
TEST(IpcChannelTest, LargeFramesArriveAndOversizedOnesAreRefusedAlone) {
  Pair p;
  Channel sender(p.a, "sender");
  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  Message large = Numbered(1, 1);
  large.args.push_back(std::u16string(size_t{20} * 1024 * 1024, u'y'));
  Message oversized = Numbered(1, 2);
  oversized.args.push_back(std::u16string(kMaxPayloadSize / 2, u'z'));
  ASSERT_GT(EncodedPayloadSize(oversized), kMaxPayloadSize);
  EXPECT_TRUE(sender.Send(large));
  EXPECT_FALSE(sender.Send(oversized));
  EXPECT_TRUE(sender.Send(Numbered(1, 3)));
  ASSERT_TRUE(sink.WaitMessages(2));
  std::lock_guard<std::mutex> lock(sink.mutex);
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_TRUE(sink.messages[0] == large);
  EXPECT_EQ(sink.messages[1], Numbered(1, 3));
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
  os::BytePipe peer(p.a);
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
  ASSERT_TRUE(peer.WriteAll(stream));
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
  EXPECT_FALSE(PeerSeesTheEnd(p.a));
  receiver.Close();
  EXPECT_TRUE(PeerSeesTheEnd(p.a));
  char c;
  EXPECT_EQ(peer.Read(&c, 1).status, os::BytePipe::ReadStatus::kEnd);
}

TEST(IpcChannelTest, OversizedPrefixClosesAtOnce) {
  Pair p;
  os::BytePipe peer(p.a);
  Channel receiver(p.b, "peer");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  // And nothing more.
  ASSERT_TRUE(peer.WriteAll(std::string("\xFF\xFF\xFF\x7F", 4)));
  ASSERT_TRUE(sink.WaitClosed());
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_EQ(sink.closed[0],
            "frame of 2147483647 bytes exceeds the 134217728-byte limit");
}

TEST(IpcChannelTest, EndInsideAFrameIsAnError) {
  Pair p;
  os::BytePipe peer(p.a);
  Channel receiver(p.b, "peer");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  ASSERT_TRUE(peer.WriteAll(EncodeFrame(Numbered(1, 1)).substr(0, 7)));
  peer.Close();
  ASSERT_TRUE(sink.WaitClosed());
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_NE(sink.closed[0].find("inside a frame"), std::string::npos);
}

// On Linux the first Send finds the peer gone; on Windows, where Send only
// queues, the writer does a moment later.
TEST(IpcChannelTest, SendToDeadPeerFailsWithoutSigpipe) {
  Pair p;
  Channel sender(p.a, "sender");
  os::CloseDescriptor(p.b);
  bool ok = true;
  for (int i = 0; i < 20000 && ok; ++i) {
    ok = sender.Send(Numbered(1, i));
    if (ok)
      std::this_thread::sleep_for(1ms);
  }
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
      [&, receiver](Message&&) {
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

// What was sent before Close goes out before the pipe is shut down.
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
  Flood flood(sender);
  const int last = flood.WaitForStall();
  EXPECT_LT(last, Flood::kCount)
      << "queued everything for a peer that never read";
  // At most the queue's limit and the pipe's buffers are in flight.
  EXPECT_LT(static_cast<size_t>(last) * 64 * 1024, 24u * 1024 * 1024);

  Channel receiver(p.b, "receiver");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  ASSERT_TRUE(sink.WaitMessages(Flood::kCount));
  flood.Join();
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (int i = 0; i < Flood::kCount; ++i) {
    const Message& m = sink.messages[static_cast<size_t>(i)];
    ASSERT_EQ(m.args.size(), 3u);
    ASSERT_EQ(std::get<int32_t>(m.args[0]), i);
  }
}

// Close gives up on a peer that never reads: it wakes the writer out of its
// blocked write, and a sender waiting for room out of Send.
TEST(IpcChannelTest, CloseEndsAWriteThePeerNeverTakes) {
  Pair p;
  os::BytePipe peer(p.b);
  Channel sender(p.a, "sender");
  Flood flood(sender);
  flood.WaitForStall();
  sender.Close();
  flood.Join();
  EXPECT_FALSE(sender.Send(Numbered(4, 0)));
}

}  // namespace
}  // namespace velto::ipc
